/*
 * Fills a 256-byte image of the BIOS data area with its power-on contents and gives bounded access
 * to it. Words are built from the byte functions, low byte first, so the range check in those
 * covers both sizes. The serial table and the port count in the equipment word are written
 * together from the UARTs handed in, and can be redone later without touching the rest of the
 * area.
 */
#include "bda.h"

namespace pc {

namespace {

constexpr uint16_t serial_count_bits = 0x0E00;

bool on_bus(std::span<const UartSlot> uarts, uint16_t base) {
    for (const UartSlot& slot : uarts)
        if (slot.base == base) return true;
    return false;
}

}  // namespace

void power_on(DataArea& area, std::span<const UartSlot> uarts) {
    // Clearing first gives zero to the fields not written below, among them the printer ports,
    // cursor positions and lock states.
    area = DataArea{};
    constexpr uint16_t coprocessor = 0x0002, colour_80_columns = 0x0020;
    // Must precede list_serial_ports, which reads this word back and replaces only its count bits.
    write_word(area, bda::equipment, uint16_t(coprocessor | colour_80_columns));
    list_serial_ports(area, uarts);
    write_word(area, bda::memory_kilobytes, 640);

    write_word(area, bda::key_buffer_head, bda::key_buffer);
    write_word(area, bda::key_buffer_tail, bda::key_buffer);
    write_word(area, bda::key_buffer_start, bda::key_buffer);
    write_word(area, bda::key_buffer_end, bda::key_buffer_limit);

    write_byte(area, bda::video_mode, 3);
    write_word(area, bda::columns, 80);
    write_word(area, bda::page_size, 4096);
    write_word(area, bda::cursor_end_line, 0x0607);
    write_word(area, bda::crtc_port, 0x3D4);
    write_byte(area, bda::mode_control, 0x29);  // 80 columns, colour, video on, blink
    write_byte(area, bda::palette, 0x30);
    write_byte(area, bda::last_row, 24);
    write_word(area, bda::character_height, 16);

    for (int i = 0; i < 3; ++i) write_byte(area, uint16_t(bda::parallel_timeouts + i), 0x14);
    for (int i = 0; i < serial_port_slots; ++i) write_byte(area, uint16_t(bda::serial_timeouts + i), 0x01);
}

void list_serial_ports(DataArea& area, std::span<const UartSlot> uarts) {
    uint16_t bases[serial_port_slots] = {};
    int found = 0;
    // Found ports are packed without gaps: with UARTs at 3F8h and 3E8h alone, 3E8h becomes COM2.
    for (const uint16_t base : serial_probe_order)
        if (on_bus(uarts, base)) bases[found++] = base;
    for (int i = 0; i < serial_port_slots; ++i) write_word(area, uint16_t(bda::serial_ports + 2 * i), bases[i]);
    const uint16_t equipment = read_word(area, bda::equipment);
    // Two ports found turn 0022h into 0422h.
    write_word(area, bda::equipment, uint16_t((equipment & ~serial_count_bits) | found << 9));
}

// The area ends at 0040:00FF; what lies beyond is no part of it.
uint8_t read_byte(const DataArea& area, uint16_t offset) { return offset < sizeof area.bytes ? area.bytes[offset] : 0; }

void write_byte(DataArea& area, uint16_t offset, uint8_t value) {
    if (offset < sizeof area.bytes) area.bytes[offset] = value;
}

uint16_t read_word(const DataArea& area, uint16_t offset) {
    return uint16_t(read_byte(area, offset) | read_byte(area, uint16_t(offset + 1)) << 8);
}

void write_word(DataArea& area, uint16_t offset, uint16_t value) {
    write_byte(area, offset, uint8_t(value));
    write_byte(area, uint16_t(offset + 1), uint8_t(value >> 8));
}

}  // namespace pc
