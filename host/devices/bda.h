// The BIOS data area, 256 bytes at 0040:0000, laid out as the PC BIOS keeps it.
#pragma once

#include <cstdint>
#include <span>

#include "serial_cards.h"

namespace pc {

struct DataArea {
    uint8_t bytes[256];
};

// Offsets of the fields the emulated BIOS fills at power-on.
namespace bda {
constexpr uint16_t serial_ports = 0x00;        // four words: COM1 to COM4 base addresses, 0 = none
constexpr uint16_t parallel_ports = 0x08;      // three words: LPT1 to LPT3, 0 = none
constexpr uint16_t equipment = 0x10;           // word: installed hardware
constexpr uint16_t memory_kilobytes = 0x13;    // word: conventional memory
constexpr uint16_t keyboard_flags = 0x17;      // shift and lock states
constexpr uint8_t scroll_lock = 0x10, num_lock = 0x20, caps_lock = 0x40, insert_on = 0x80;
constexpr uint16_t keyboard_flags_2 = 0x18;
constexpr uint16_t key_buffer_head = 0x1A;     // word: offset from 0040:0000 of the next key
constexpr uint16_t key_buffer_tail = 0x1C;     // word: offset of the next free slot
constexpr uint16_t key_buffer = 0x1E;          // 16 words; head == tail is empty
constexpr uint16_t key_buffer_limit = 0x3E;
constexpr uint16_t video_mode = 0x49;
constexpr uint16_t columns = 0x4A;             // word
constexpr uint16_t page_size = 0x4C;           // word: bytes of video memory per page
constexpr uint16_t page_start = 0x4E;          // word
constexpr uint16_t cursor_positions = 0x50;    // eight words, one per page: column low, row high
constexpr uint16_t cursor_end_line = 0x60;     // the cursor type word: end line low, start line high
constexpr uint16_t cursor_start_line = 0x61;
constexpr uint16_t active_page = 0x62;
constexpr uint16_t crtc_port = 0x63;           // word
constexpr uint16_t mode_control = 0x65;
constexpr uint16_t palette = 0x66;
constexpr uint16_t parallel_timeouts = 0x78;   // four bytes
constexpr uint16_t serial_timeouts = 0x7C;     // four bytes
constexpr uint16_t key_buffer_start = 0x80;    // word
constexpr uint16_t key_buffer_end = 0x82;      // word
constexpr uint16_t last_row = 0x84;            // rows on the screen less one
constexpr uint16_t character_height = 0x85;    // word: scan lines per character
}  // namespace bda

constexpr int serial_port_slots = 4;
// Where the BIOS looks for UARTs at power-on, in order; those found become COM1, COM2, ...
constexpr uint16_t serial_probe_order[serial_port_slots] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

// The data area as the BIOS leaves it after its power-on self test: the
// serial table lists the UARTs on the bus (`uarts`) that its probe finds,
// in the probe's order; no printer ports; an equipment word for 80x25 colour, a maths
// coprocessor and the serial ports found; 640 KB; every lock off; an empty
// type-ahead buffer; video mode 3 (80x25 colour text, page 0 of 4096 bytes,
// CRT controller at 3D4h); the cursor at row 0, column 0, with the colour
// adapter's underline shape 0607h; 25 rows of 16-line characters.
void power_on(DataArea& area, std::span<const UartSlot> uarts = {});
// The serial table and the equipment word's count of serial ports, from the UARTs on the bus.
void list_serial_ports(DataArea& area, std::span<const UartSlot> uarts);

uint8_t read_byte(const DataArea& area, uint16_t offset);
void write_byte(DataArea& area, uint16_t offset, uint8_t value);
uint16_t read_word(const DataArea& area, uint16_t offset);
void write_word(DataArea& area, uint16_t offset, uint16_t value);

}  // namespace pc
