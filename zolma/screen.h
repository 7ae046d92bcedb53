// The text-mode screen and keyboard library that ZOLMA's jobs draw with,
// over the video and keyboard BIOS, so that it works the same on a real PC
// and on the emulated one. Columns and rows count from 1.
#pragma once

#include "../common/text.h"

// Switches a non-text display to mode 3 and takes the attribute under the
// cursor, less blink, as the normal and current attribute.
void start_screen();

void clear_screen();
void clear_to_line_end();
void move_cursor(int column, int row);  // a position off the screen is ignored
void set_text_color(int color);         // above 15: bits 0-3 and blink
void set_text_background(int color);
void normal_video();
uint8_t current_attribute();

// Writes at the cursor in the current attribute; CR, LF, BS and BEL act,
// and a move below the bottom row scrolls the screen up.
void screen_write(Text text);
void screen_write_line(Text text = {});

bool screen_key_pressed();
// A key's character code; for an extended key 0, then its scan code on the
// next call; the BIOS's empty keystroke for Ctrl-Break as 3.
uint8_t screen_read_key();
// Waits for a key, then takes every key that waits behind it; the last
// character read (for an extended key its scan code).
uint8_t wait_for_any_key();
