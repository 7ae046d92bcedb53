// The video BIOS (INT 10h) and text video memory.
#include "../common/services.h"
#include "calls.h"

namespace bios {
namespace {

// Loads the four general registers, raises INT 10h and hands back the registers as the call left
// them, which is where the getters below find their results. Registers left out go in as zero.
dos_calls::Registers video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    dos_calls::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    dos_calls::call_interrupt<0x10>(r);
    return r;
}

// Row in the high byte, column in the low, as DH and DL take them: row 2, column 5 gives 0205h.
uint16_t position_word(CursorPosition position) { return uint16_t(position.row << 8 | position.column); }

}  // namespace

void set_cursor_shape(uint8_t start_line, uint8_t end_line) { video_call(0x0100, 0, uint16_t(start_line << 8 | end_line)); }

uint16_t cursor_shape() { return video_call(0x0300).cx; }  // page 0 in BH

uint8_t video_mode() { return uint8_t(video_call(0x0F00).ax); }

uint8_t screen_columns() { return uint8_t(video_call(0x0F00).ax >> 8); }

void set_video_mode(uint8_t mode) { video_call(mode); }

void set_cursor_position(CursorPosition position) { video_call(0x0200, 0, 0, position_word(position)); }

CursorPosition cursor_position() {
    const uint16_t dx = video_call(0x0300).dx;
    return {uint8_t(dx >> 8), uint8_t(dx)};
}

uint16_t read_cell_at_cursor() { return video_call(0x0800).ax; }

void write_cell_at_cursor(uint8_t character, uint8_t attribute) { video_call(uint16_t(0x0900 | character), attribute, 1); }

// The BIOS takes a line count of 0 as clearing the whole window.
void scroll_up(CursorPosition top_left, CursorPosition bottom_right, uint8_t lines, uint8_t attribute) {
    video_call(uint16_t(0x0600 | lines), uint16_t(attribute << 8), position_word(top_left), position_word(bottom_right));
}

void sound_bell() { video_call(0x0E07); }

void write_video_cell(uint16_t segment, int row, int column, uint8_t character, uint8_t attribute) {
    // Two bytes per cell, 80 cells per row: row 1, column 2 lies at (80 + 2) * 2 = 164.
    const uint32_t offset = uint32_t(row * 80 + column) * 2;
    const uint16_t cell = uint16_t(attribute << 8 | character);
    // FS carries the video segment so that DS stays on the program's own data.
    __asm__ volatile("movw %w0, %%fs\n\t"
                     "movw %2, %%fs:(%1)"
                     :
                     : "r"(segment), "r"(offset), "r"(cell)
                     : "memory");
}

}  // namespace bios
