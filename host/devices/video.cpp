/*
 * Holds the text screen as character and attribute byte pairs and works out where each cell lies
 * from the column count in the BIOS data area. Cell reads, cell writes and scrolling share one
 * bounds test and one offset formula, so changing the columns word re-addresses the same bytes
 * without moving them. Setting a mode rewrites the cells, columns and cursor together.
 */
#include "video.h"

namespace pc {
namespace {

constexpr CursorShape power_on_cursor = {6, 7};

bool on_screen(const DataArea& area, int row, int column) {
    return row >= 0 && row < video_rows && column >= 0 && column < video_columns(area);
}

// With 80 columns, row 1 starts at byte 160; with 40, at byte 80. The last cell of 80 by 25 takes
// bytes 3998 and 3999, the end of the array.
int cell_offset(const DataArea& area, int row, int column) { return (row * video_columns(area) + column) * 2; }

}  // namespace

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

uint8_t video_mode(const DataArea& area) { return read_byte(area, bda::video_mode); }

int video_columns(const DataArea& area) {
    const int columns = read_word(area, bda::columns);
    // The cap at 80 keeps every on-screen offset inside the cell array, whatever a program stores
    // in this word.
    return columns >= 1 && columns <= video_memory_columns ? columns : video_memory_columns;
}

int cursor_row(const DataArea& area) { return read_byte(area, bda::cursor_positions + 1); }

int cursor_column(const DataArea& area) { return read_byte(area, bda::cursor_positions); }

CursorShape cursor_shape(const DataArea& area) {
    return {read_byte(area, bda::cursor_start_line), read_byte(area, bda::cursor_end_line)};
}

void set_cursor_shape(DataArea& area, CursorShape shape) {
    write_byte(area, bda::cursor_start_line, shape.start_line);
    write_byte(area, bda::cursor_end_line, shape.end_line);
}

void power_on(Video& video, DataArea& area, uint8_t mode) {
    video_set_mode(video, area, mode);
    video.power_on_mode = mode;
}

void video_set_mode(Video& video, DataArea& area, uint8_t mode) {
    write_byte(area, bda::video_mode, mode);
    write_word(area, bda::columns, mode <= 1 ? 40 : 80);
    // Clears all 4000 bytes even in a 40-column mode, which addresses only the first 2000.
    for (int i = 0; i < video_memory_bytes; i += 2) {
        video.cells[i] = ' ';
        video.cells[i + 1] = blank_cell_attribute;
    }
    // One word covers both position bytes, column low and row high.
    write_word(area, bda::cursor_positions, 0);
    set_cursor_shape(area, power_on_cursor);
}

bool video_damaged(const DataArea& area) { return !on_screen(area, cursor_row(area), cursor_column(area)); }

uint16_t video_cell(const Video& video, const DataArea& area, int row, int column) {
    if (!on_screen(area, row, column)) return 0;
    const int offset = cell_offset(area, row, column);
    return uint16_t(video.cells[offset + 1] << 8 | video.cells[offset]);
}

void video_put_cell(Video& video, const DataArea& area, int row, int column, uint8_t character, uint8_t attribute) {
    if (!on_screen(area, row, column)) return;
    const int offset = cell_offset(area, row, column);
    video.cells[offset] = character;
    video.cells[offset + 1] = attribute;
}

void video_set_cursor(DataArea& area, int row, int column) {
    // Tested before the narrowing below, which would turn row 256 into row 0.
    if (!on_screen(area, row, column)) return;
    write_byte(area, bda::cursor_positions, uint8_t(column));
    write_byte(area, bda::cursor_positions + 1, uint8_t(row));
}

void video_scroll_up(Video& video, const DataArea& area, int top, int left, int bottom, int right, int lines,
                     uint8_t attribute) {
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom >= video_rows) bottom = video_rows - 1;
    if (right >= video_columns(area)) right = video_columns(area) - 1;
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    // With the full height, every source row falls below the window, so each cell becomes a blank.
    if (lines <= 0 || lines > height) lines = height;
    // Top to bottom, so a row is read before it is overwritten: in rows 5 to 10 with 2 lines, row
    // 5 takes row 7, and rows 9 and 10 go blank.
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const int from = row + lines;
            const uint16_t cell =
                from <= bottom ? video_cell(video, area, from, column) : uint16_t(attribute << 8 | ' ');
            video_put_cell(video, area, row, column, uint8_t(cell), uint8_t(cell >> 8));
        }
}

}  // namespace pc
