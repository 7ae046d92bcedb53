// Text video memory, written directly: page 0 at B000h in mode 7 and at
// B800h in every other mode, in rows of 160 bytes whatever the mode.
// Columns and rows count from 1.
#pragma once

#include "../common/text.h"

// The mode byte of INT 10h 0Fh, taken whole.
uint8_t current_video_mode();
bool is_text_mode(uint8_t mode);  // 0, 1, 2, 3 and 7

// Stores the text's characters (at most 30) from the cell at column and row
// on, each with attribute 07h, running on into the next row past column 80;
// the cursor does not move and no character acts.
void put_screen_text(int column, int row, Text text);
