// BIOS services, the BIOS data area, I/O ports and text video memory.
#include "../services.h"
#include "calls.h"

namespace bios {
namespace {

// Each access below loads this into FS itself, so none relies on what an earlier one left there.
constexpr uint16_t data_area_segment = 0x0040;

}  // namespace

// Waits until a key is there and takes it out of the buffer: scan code in the high byte, character
// in the low one.
uint16_t read_key() {
    dos_calls::Registers r;
    r.ax = 0x0000;
    dos_calls::call_interrupt<0x16>(r);
    return r.ax;
}

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    dos_calls::Registers r;
    r.ax = 0x0100;
    r.cx = uint16_t(start_line << 8 | end_line);
    dos_calls::call_interrupt<0x10>(r);
}

// The result is packed as set_cursor_shape sends it, start line in the high byte.
uint16_t cursor_shape() {
    dos_calls::Registers r;
    r.ax = 0x0300;  // page 0 in BH
    dos_calls::call_interrupt<0x10>(r);
    return r.cx;
}

uint8_t video_mode() {
    dos_calls::Registers r;
    r.ax = 0x0F00;
    dos_calls::call_interrupt<0x10>(r);
    // AH holds the column count here, and the cast drops it.
    return uint8_t(r.ax);
}

// Memory outside the program's segment is reached through FS, which the
// compiled code never uses.
uint8_t read_data_area(uint16_t offset) {
    uint8_t value;
    // Both instructions stay in one statement, so that nothing can come between setting FS and
    // using it.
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
    // Rows and columns count from 0 on an 80-column screen with two bytes a cell: row 1, column 2
    // is at 164.
    const uint32_t offset = uint32_t(row * 80 + column) * 2;
    const uint16_t cell = uint16_t(attribute << 8 | character);
    __asm__ volatile("movw %w0, %%fs\n\t"
                     "movw %2, %%fs:(%1)"
                     :
                     : "r"(segment), "r"(offset), "r"(cell)
                     : "memory");
}

}  // namespace bios
