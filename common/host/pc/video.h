// The text screen: 80 by 25 cells of video memory (page 0 at B800h, or
// B000h in mode 7), the cursor's position and shape, and the video mode. A
// plain record of bytes, kept as a section of the machine state.
#pragma once

#include <cstdint>

#include "bda.h"

namespace pc {

constexpr int video_rows = 25;
constexpr int video_memory_columns = 80;
constexpr int video_memory_bytes = video_rows * video_memory_columns * 2;
constexpr uint8_t blank_cell_attribute = 0x07;

struct Video {
    uint8_t cells[video_memory_bytes];  // character, then attribute, row by row
    uint8_t mode;
    uint8_t cursor_row;                 // from 0
    uint8_t cursor_column;              // from 0
    uint8_t cursor_start;               // scan lines; start bit 5 (20h) hides the cursor
    uint8_t cursor_end;
    uint8_t power_on_mode;              // the mode the screen was powered on in
};

constexpr uint8_t cursor_hidden = 0x20;

bool is_text_mode(uint8_t mode);
int video_columns(const Video& video);  // 40 in modes 0 and 1, else 80

// INT 10h 00h: a cleared screen, the cursor at the top left on scan lines 6 to 7.
void video_set_mode(Video& video, uint8_t mode);
// Powered on in a mode (machine.ini's [screen] mode; 3, 80 by 25 colour text, by default).
void power_on(Video& video, uint8_t mode = 3);

// A record read back from the state whose cursor lies off the screen.
bool video_damaged(const Video& video);

// The mode, the columns, page 0's cursor and the cursor's shape where the
// BIOS data area keeps them, for programs (and the front panel) that look there.
void show_in_data_area(const Video& video, DataArea& area);

// A cell as INT 10h addresses it: rows as long as the mode's columns.
// Off the screen, a read gives 0 and a write does nothing.
uint16_t video_cell(const Video& video, int row, int column);  // attribute high, character low
void video_put_cell(Video& video, int row, int column, uint8_t character, uint8_t attribute);

// INT 10h 02h; a position off the screen is ignored.
void video_set_cursor(Video& video, int row, int column);
// INT 10h 06h: the window (clipped to the screen) moves up `lines` rows;
// 0, or more than its height, clears it.
void video_scroll_up(Video& video, int top, int left, int bottom, int right, int lines, uint8_t attribute);

}  // namespace pc
