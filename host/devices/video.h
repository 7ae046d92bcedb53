// The text screen: 80 by 25 cells of video memory (page 0 at B800h, or
// B000h in mode 7). The video mode, the columns, the cursor's position and
// its shape live where the BIOS keeps them, in its data area (0040:0049,
// 004A, 0050 and 0060), and nowhere else: the video BIOS, the drawing on the
// terminal and the front panel all read and write them there.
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
    uint8_t power_on_mode;              // the mode the screen was powered on in
};

constexpr uint8_t cursor_hidden = 0x20;  // in the start line

struct CursorShape {
    uint8_t start_line;
    uint8_t end_line;
};

bool is_text_mode(uint8_t mode);

uint8_t video_mode(const DataArea& area);
// The characters per row: 0040:004A, 40 in modes 0 and 1, else 80; a value
// there that no video memory row holds is taken as 80.
int video_columns(const DataArea& area);
int cursor_row(const DataArea& area);  // page 0's, from 0
int cursor_column(const DataArea& area);
CursorShape cursor_shape(const DataArea& area);
void set_cursor_shape(DataArea& area, CursorShape shape);

// INT 10h 00h: a cleared screen, the cursor at the top left on scan lines 6 to 7.
void video_set_mode(Video& video, DataArea& area, uint8_t mode);
// Powered on in a mode (machine.ini's [screen] mode; 3, 80 by 25 colour text, by default).
void power_on(Video& video, DataArea& area, uint8_t mode = 3);

// A data area whose cursor lies off the screen.
bool video_damaged(const DataArea& area);

// A cell as INT 10h addresses it: rows as long as the mode's columns.
// Off the screen, a read gives 0 and a write does nothing.
uint16_t video_cell(const Video& video, const DataArea& area, int row, int column);  // attribute high
void video_put_cell(Video& video, const DataArea& area, int row, int column, uint8_t character, uint8_t attribute);

// INT 10h 02h; a position off the screen is ignored.
void video_set_cursor(DataArea& area, int row, int column);
// INT 10h 06h: the window (clipped to the screen) moves up `lines` rows;
// 0, or more than its height, clears it.
void video_scroll_up(Video& video, const DataArea& area, int top, int left, int bottom, int right, int lines,
                     uint8_t attribute);

}  // namespace pc
