// BIOS services, the BIOS data area, I/O ports and text video memory.
#include "../common/services.h"
#include "calls.h"

namespace bios {
namespace {

constexpr uint16_t data_area_segment = 0x0040;

// Raises INT 10h and returns the registers as the handler left them. Arguments left out go in as
// zero, which also selects page 0 for the functions that take a page in BH.
dos_calls::Registers video_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    dos_calls::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    dos_calls::call_interrupt<0x10>(r);
    return r;
}

// Row in the high byte and column in the low one, as DH and DL take them: row 2, column 5 gives
// 0205h.
uint16_t position_word(CursorPosition position) { return uint16_t(position.row << 8 | position.column); }

}  // namespace

// Waits until a key is there and takes it out of the buffer; scan code in the high byte, character
// in the low one.
uint16_t read_key() {
    dos_calls::Registers r;
    r.ax = 0x0000;
    dos_calls::call_interrupt<0x16>(r);
    return r.ax;
}

// INT 16h 01h answers in the zero flag, which call_interrupt does not return.
bool key_waiting() {
    uint16_t ax = 0x0100;
    bool none;
    // The flag output is read after the pop of EBP, which leaves the flags alone. A set zero flag
    // means no key; a waiting key stays in the buffer for read_key.
    __asm__ volatile("pushl %%ebp\n\t"
                     "int $0x16\n\t"
                     "popl %%ebp"
                     : "+a"(ax), "=@ccz"(none)
                     :
                     : "memory", "cc");
    return !none;
}

void set_cursor_shape(uint8_t start_line, uint8_t end_line) { video_call(0x0100, 0, uint16_t(start_line << 8 | end_line)); }

uint16_t cursor_shape() { return video_call(0x0300).cx; }  // page 0 in BH

uint8_t video_mode() { return uint8_t(video_call(0x0F00).ax); }

// The same call answers the mode in AL and the columns in AH.
uint8_t screen_columns() { return uint8_t(video_call(0x0F00).ax >> 8); }

void set_video_mode(uint8_t mode) { video_call(mode); }

void set_cursor_position(CursorPosition position) { video_call(0x0200, 0, 0, position_word(position)); }

CursorPosition cursor_position() {
    const uint16_t dx = video_call(0x0300).dx;
    return {uint8_t(dx >> 8), uint8_t(dx)};
}

uint16_t read_cell_at_cursor() { return video_call(0x0800).ax; }

// The count of 1 in CX writes a single cell, and the cursor does not move.
void write_cell_at_cursor(uint8_t character, uint8_t attribute) { video_call(uint16_t(0x0900 | character), attribute, 1); }

// With lines at 0 the BIOS blanks the whole window.
void scroll_up(CursorPosition top_left, CursorPosition bottom_right, uint8_t lines, uint8_t attribute) {
    video_call(uint16_t(0x0600 | lines), uint16_t(attribute << 8), position_word(top_left), position_word(bottom_right));
}

void sound_bell() { video_call(0x0E07); }

// Memory outside the program's segment is reached through FS, which the
// compiled code never uses.
uint8_t read_data_area(uint16_t offset) {
    uint8_t value;
    __asm__ volatile("movw %w1, %%fs\n\t"
                     "movb %%fs:(%2), %0"
                     : "=q"(value)
                     : "r"(data_area_segment), "r"(uint32_t(offset))
                     : "memory");
    return value;
}

void write_data_area(uint16_t offset, uint8_t value) {
    __asm__ volatile("movw %w0, %%fs\n\t"
                     "movb %2, %%fs:(%1)"
                     :
                     : "r"(data_area_segment), "r"(uint32_t(offset)), "q"(value)
                     : "memory");
}

uint8_t read_port(uint16_t port) {
    uint8_t value;
    __asm__ volatile("inb %w1, %0" : "=a"(value) : "d"(port));
    return value;
}

void write_port(uint16_t port, uint8_t value) { __asm__ volatile("outb %0, %w1" : : "a"(value), "d"(port)); }

void write_video_cell(uint16_t segment, int row, int column, uint8_t character, uint8_t attribute) {
    // Two bytes a cell and 80 cells a row: row 1, column 2 is at offset 164.
    const uint32_t offset = uint32_t(row * 80 + column) * 2;
    // The attribute is the high byte, so 'A' in attribute 07h is stored as 0741h.
    const uint16_t cell = uint16_t(attribute << 8 | character);
    __asm__ volatile("movw %w0, %%fs\n\t"
                     "movw %2, %%fs:(%1)"
                     :
                     : "r"(segment), "r"(offset), "r"(cell)
                     : "memory");
}

}  // namespace bios
