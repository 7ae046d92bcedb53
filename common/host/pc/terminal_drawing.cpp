#include "terminal_drawing.h"

#include "cp437.h"

namespace pc {
namespace {

// The PC's colour order (blue, green, cyan, red, ...) in ANSI's (red, green, yellow, blue, ...).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t bright_foreground = 0x08;
constexpr uint8_t bright_background = 0x80;

void move_to(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

bool cursor_changed(const Video* shown, const Video& now) {
    return !shown || shown->cursor_row != now.cursor_row || shown->cursor_column != now.cursor_column;
}

bool shape_changed(const Video* shown, const Video& now) {
    return !shown || shown->cursor_start != now.cursor_start || shown->cursor_end != now.cursor_end;
}

}  // namespace

std::string colour_parameters(uint8_t attribute) {
    const int foreground = ansi_colour[attribute & 7] + (attribute & bright_foreground ? 90 : 30);
    const int background = ansi_colour[attribute >> 4 & 7] + (attribute & bright_background ? 100 : 40);
    return std::to_string(foreground) + ';' + std::to_string(background);
}

int cursor_style(uint8_t start_line, uint8_t end_line) {
    if (start_line & cursor_hidden || start_line > end_line) return 0;
    if (end_line - start_line >= 3) return 2;
    return end_line >= 5 ? 4 : 6;
}

std::string screen_update(const Video* shown, const Video& now, TerminalSize size) {
    std::string out;
    const bool whole = !shown || shown->mode != now.mode;
    const int rows = size.rows < video_rows ? size.rows : video_rows;
    const int columns = size.columns < video_columns(now) ? size.columns : video_columns(now);
    // Where the terminal's cursor stands after the last glyph sent; -1 where
    // that is not known (before the first move, or after the last column).
    int at_row = -1, at_column = -1;
    int attribute = -1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const uint16_t cell = video_cell(now, row, column);
            if (!whole && video_cell(*shown, row, column) == cell) continue;
            if (row != at_row || column != at_column) move_to(out, row, column);
            if (cell >> 8 != attribute) {
                attribute = cell >> 8;
                out += "\x1b[" + colour_parameters(uint8_t(attribute)) + 'm';
            }
            out += glyph_utf8(uint8_t(cell));
            at_row = row;
            at_column = column + 1 < size.columns ? column + 1 : -1;
        }
    if (attribute >= 0) out += "\x1b[0m";
    const auto visible = [&](const Video& video) {
        return cursor_style(video.cursor_start, video.cursor_end) != 0 && video.cursor_row < rows &&
               video.cursor_column < columns;
    };
    // While the cursor is hidden it is not followed; it is put in place when it shows again.
    const bool look_changes = shape_changed(shown, now) || visible(*shown) != visible(now);
    if (visible(now) && (!out.empty() || cursor_changed(shown, now) || look_changes))
        move_to(out, now.cursor_row, now.cursor_column);
    if (look_changes) {
        if (visible(now))
            out += "\x1b[" + std::to_string(cursor_style(now.cursor_start, now.cursor_end)) + " q\x1b[?25h";
        else
            out += "\x1b[?25l";
    }
    return out;
}

}  // namespace pc
