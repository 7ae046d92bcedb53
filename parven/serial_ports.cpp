/*
 * Reaches the equipment table and interrupt lines by port number, and the UART registers by base
 * address. The port functions compute from the number without checking it, so callers keep it
 * within 1 to 4. DLAB is state held in the UART itself: code that sets it must clear it again
 * before using the data or interrupt-enable register.
 */
#include "serial_ports.h"

#include "../common/services.h"

uint16_t equipment_word(int port) {
    // Ports 1 to 4 lie at offsets 0, 2, 4 and 6, low byte first: F8h then 03h reads as 3F8h.
    const uint16_t offset = uint16_t(2 * port - 2);
    return uint16_t(bios::read_data_area(offset) | bios::read_data_area(uint16_t(offset + 1)) << 8);
}

void set_equipment_word(int port, uint16_t address) {
    const uint16_t offset = uint16_t(2 * port - 2);
    bios::write_data_area(offset, uint8_t(address));
    bios::write_data_area(uint16_t(offset + 1), uint8_t(address >> 8));
}

int port_line(int port) { return port % 2 == 1 ? 4 : 3; }

// 10h for ports 1 and 3, 08h for ports 2 and 4.
uint8_t port_line_mask_bit(int port) { return uint8_t(1 << port_line(port)); }

// The master controller's lines start at vector 08h.
uint8_t port_vector(int port) { return uint8_t(0x08 + port_line(port)); }

uint8_t read_register(uint16_t base, uint16_t offset) { return bios::read_port(uint16_t(base + offset)); }

void write_register(uint16_t base, uint16_t offset, uint8_t value) { bios::write_port(uint16_t(base + offset), value); }

void set_divisor_latch_access(uint16_t base, bool on) {
    const uint8_t value = read_register(base, uart_line_control);
    write_register(base, uart_line_control,
                   on ? uint8_t(value | divisor_latch_access) : uint8_t(value & ~divisor_latch_access));
}

// The divisor the probe writes into the latch and reads back: 087Dh.
constexpr uint8_t probe_divisor_high = 0x08, probe_divisor_low = 0x7D;

// With DLAB set, the data and interrupt-enable offsets are the divisor latch.
bool probe_uart(uint16_t base) {
    set_divisor_latch_access(base, true);
    // The old divisor is read before the test values overwrite it, so that a UART in use can get
    // its speed back.
    const uint8_t kept_high = read_register(base, uart_interrupt_enable);
    const uint8_t kept_low = read_register(base, uart_data);
    write_register(base, uart_interrupt_enable, probe_divisor_high);
    write_register(base, uart_data, probe_divisor_low);
    const uint8_t high = read_register(base, uart_interrupt_enable);
    const uint8_t low = read_register(base, uart_data);
    const bool answers = high == probe_divisor_high && low == probe_divisor_low;
    if (answers) {
        write_register(base, uart_interrupt_enable, kept_high);
        write_register(base, uart_data, kept_low);
    }
    set_divisor_latch_access(base, false);
    return answers;
}
