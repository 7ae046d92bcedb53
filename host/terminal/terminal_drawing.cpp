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

uint16_t cell(const Picture& picture, int row, int column) {
    return video_cell(picture.video, picture.area, row, column);
}

bool cursor_changed(const Picture* shown, const Picture& now) {
    return !shown || cursor_row(shown->area) != cursor_row(now.area) ||
           cursor_column(shown->area) != cursor_column(now.area);
}

int style(const Picture& picture) {
    const CursorShape shape = cursor_shape(picture.area);
    return cursor_style(shape.start_line, shape.end_line);
}

bool shape_changed(const Picture* shown, const Picture& now) {
    return !shown || read_word(shown->area, bda::cursor_end_line) != read_word(now.area, bda::cursor_end_line);
}

}  // namespace

std::string colour_parameters(uint8_t attribute) {
    const int foreground = ansi_colour[attribute & 7] + (attribute & bright_foreground ? 90 : 30);
    const int background = ansi_colour[attribute >> 4 & 7] + (attribute & bright_background ? 100 : 40);
    return std::to_string(foreground) + ';' + std::to_string(background);
}

// Scan lines as the colour adapter counts them, 0 to 7 in a cell: a shape
// of five lines or more covers most of it; one that reaches line 5 or below
// is at its bottom.
int cursor_style(uint8_t start_line, uint8_t end_line) {
    if (start_line & cursor_hidden || start_line > end_line) return 0;
    if (end_line - start_line >= 4) return 2;
    return end_line >= 5 ? 4 : 6;
}

std::string screen_update(const Picture* shown, const Picture& now, TerminalSize size) {
    std::string out;
    const bool whole = !shown || video_mode(shown->area) != video_mode(now.area) ||
                       video_columns(shown->area) != video_columns(now.area);
    const int rows = size.rows < video_rows ? size.rows : video_rows;
    const int columns = size.columns < video_columns(now.area) ? size.columns : video_columns(now.area);
    // Where the terminal's cursor stands after the last glyph sent; -1 where
    // that is not known (before the first move, or after the last column).
    int at_row = -1, at_column = -1;
    int attribute = -1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const uint16_t here = cell(now, row, column);
            if (!whole && cell(*shown, row, column) == here) continue;
            if (row != at_row || column != at_column) move_to(out, row, column);
            if (here >> 8 != attribute) {
                attribute = here >> 8;
                out += "\x1b[" + colour_parameters(uint8_t(attribute)) + 'm';
            }
            out += glyph_utf8(uint8_t(here));
            at_row = row;
            at_column = column + 1 < size.columns ? column + 1 : -1;
        }
    if (attribute >= 0) out += "\x1b[0m";
    const auto visible = [&](const Picture& picture) {
        return style(picture) != 0 && cursor_row(picture.area) < rows && cursor_column(picture.area) < columns;
    };
    // While the cursor is hidden it is not followed; it is put in place when it shows again.
    const bool look_changes = shape_changed(shown, now) || visible(*shown) != visible(now);
    if (visible(now) && (!out.empty() || cursor_changed(shown, now) || look_changes))
        move_to(out, cursor_row(now.area), cursor_column(now.area));
    if (look_changes) {
        if (visible(now))
            out += "\x1b[" + std::to_string(style(now)) + " q\x1b[?25h";
        else
            out += "\x1b[?25l";
    }
    return out;
}

}  // namespace pc
