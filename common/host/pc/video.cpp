/*
 * Carries out the video BIOS's text services on a plain record of the screen. Cell reads, cell
 * writes and cursor moves share one bounds test, and cells one offset formula; both follow the
 * current mode's column count, so the mode decides where a cell lies. Changes stay in the record
 * until a caller copies the mode, cursor and columns out with show_in_data_area.
 */
#include "video.h"

namespace pc {
namespace {

constexpr uint8_t power_on_cursor_start = 6;
constexpr uint8_t power_on_cursor_end = 7;

bool on_screen(const Video& video, int row, int column) {
    return row >= 0 && row < video_rows && column >= 0 && column < video_columns(video);
}

// Rows are packed at the mode's width: row 1, column 0 is byte 80 in mode 1 but byte 160 in mode
// 3. The position must have passed on_screen first.
int cell_offset(const Video& video, int row, int column) { return (row * video_columns(video) + column) * 2; }

}  // namespace

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

int video_columns(const Video& video) { return video.mode <= 1 ? 40 : 80; }

void power_on(Video& video, uint8_t mode) {
    video_set_mode(video, mode);
    video.power_on_mode = mode;
}

void video_set_mode(Video& video, uint8_t mode) {
    video.mode = mode;
    // Clears the whole memory even in a 40-column mode, whose cells fill only its first half.
    for (int i = 0; i < video_memory_bytes; i += 2) {
        video.cells[i] = ' ';
        video.cells[i + 1] = blank_cell_attribute;
    }
    video.cursor_row = 0;
    video.cursor_column = 0;
    video.cursor_start = power_on_cursor_start;
    video.cursor_end = power_on_cursor_end;
}

// The test depends on the mode: column 50 is damage in mode 1 and valid in mode 3.
bool video_damaged(const Video& video) { return !on_screen(video, video.cursor_row, video.cursor_column); }

void show_in_data_area(const Video& video, DataArea& area) {
    write_byte(area, bda::video_mode, video.mode);
    write_word(area, bda::columns, uint16_t(video_columns(video)));
    // Row in the high byte: row 2, column 5 gives 0205h.
    write_word(area, bda::cursor_positions, uint16_t(video.cursor_row << 8 | video.cursor_column));
    write_byte(area, bda::cursor_start_line, video.cursor_start);
    write_byte(area, bda::cursor_end_line, video.cursor_end);
}

uint16_t video_cell(const Video& video, int row, int column) {
    if (!on_screen(video, row, column)) return 0;
    const int offset = cell_offset(video, row, column);
    return uint16_t(video.cells[offset + 1] << 8 | video.cells[offset]);
}

void video_put_cell(Video& video, int row, int column, uint8_t character, uint8_t attribute) {
    if (!on_screen(video, row, column)) return;
    const int offset = cell_offset(video, row, column);
    video.cells[offset] = character;
    video.cells[offset + 1] = attribute;
}

void video_set_cursor(Video& video, int row, int column) {
    if (!on_screen(video, row, column)) return;
    video.cursor_row = uint8_t(row);
    video.cursor_column = uint8_t(column);
}

void video_scroll_up(Video& video, int top, int left, int bottom, int right, int lines, uint8_t attribute) {
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom >= video_rows) bottom = video_rows - 1;
    if (right >= video_columns(video)) right = video_columns(video) - 1;
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    // Compared with the height after clipping. A count of 0 becomes the full height, so every
    // source row falls below the window and blanks come in.
    if (lines <= 0 || lines > height) lines = height;
    // Top to bottom, since each source row lies below its target and must be read before it is
    // overwritten. With rows 0 to 4 and 2 lines, rows 0 to 2 take 2 to 4, and 3 and 4 become
    // blank.
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const int from = row + lines;
            const uint16_t cell = from <= bottom ? video_cell(video, from, column) : uint16_t(attribute << 8 | ' ');
            video_put_cell(video, row, column, uint8_t(cell), uint8_t(cell >> 8));
        }
}

}  // namespace pc
