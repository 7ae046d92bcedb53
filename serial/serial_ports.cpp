/*
 * Reads and writes the equipment table, derives each port's interrupt line, and probes for a UART
 * through its divisor latch. Port numbers are used unchecked and must be 1 to 4.
 */
#include "serial_ports.h"

#include "../common/services.h"

uint16_t equipment_word(int port) {
    const uint16_t offset = uint16_t(2 * port - 2);
    return uint16_t(bios::read_data_area(offset) | bios::read_data_area(uint16_t(offset + 1)) << 8);
}

void set_equipment_word(int port, uint16_t address) {
    // Port 2 at 2F8h puts F8h at offset 2 and 02h at offset 3.
    const uint16_t offset = uint16_t(2 * port - 2);
    bios::write_data_area(offset, uint8_t(address));
    bios::write_data_area(uint16_t(offset + 1), uint8_t(address >> 8));
}

int port_line(int port) { return port % 2 == 1 ? 4 : 3; }

uint8_t port_line_mask_bit(int port) { return uint8_t(1 << port_line(port)); }

// The master controller's lines start at vector 08h.
uint8_t port_vector(int port) { return uint8_t(0x08 + port_line(port)); }

void set_divisor_latch_access(uint16_t base, bool on) {
    const uint16_t line_control = uint16_t(base + uart_line_control);
    // The register is read first so that only bit 7 changes: 03h becomes 83h, and 03h again when
    // cleared.
    const uint8_t value = bios::read_port(line_control);
    bios::write_port(line_control, on ? uint8_t(value | divisor_latch_access) : uint8_t(value & ~divisor_latch_access));
}

bool probe_uart(uint16_t base) {
    const uint16_t latch_low = uint16_t(base + uart_data);
    const uint16_t latch_high = uint16_t(base + uart_interrupt_enable);
    set_divisor_latch_access(base, true);
    const uint8_t kept_high = bios::read_port(latch_high);
    const uint8_t kept_low = bios::read_port(latch_low);
    bios::write_port(latch_high, 0x08);
    bios::write_port(latch_low, 0x7D);
    const uint8_t high = bios::read_port(latch_high);
    const uint8_t low = bios::read_port(latch_low);
    // Both bytes must come back as written; one match alone does not count as a UART.
    const bool answers = high == 0x08 && low == 0x7D;
    if (answers) {
        bios::write_port(latch_high, kept_high);
        bios::write_port(latch_low, kept_low);
    }
    // DLAB is cleared whether or not the probe succeeded, so a UART's data and interrupt-enable
    // registers are reachable again.
    set_divisor_latch_access(base, false);
    return answers;
}
