// The serial cards' UARTs (devices/serial_cards.h, devices/uart.h) as the
// PC's table holds them: the UARTs of machine.ini's [serial], each on the bus
// with its far end, the device machine.ini wires to it (uart_wiring.h).
#pragma once

#include "device_table.h"
#include "machine_config.h"
#include "machine_ini_sections.h"
#include "uart_wiring.h"

namespace host {

inline void power_on_serial(MachineState& state, const MachineConfig& config) {
    pc::power_on(state.serial, config.uarts.data(), int(config.uarts.size()));
}

// A UART added to machine.ini, removed or changed in type: the serial
// hardware and the BIOS's table of it start again from power-on.
inline void power_on_changed_serial(MachineState& state, const MachineConfig& config) {
    if (pc::configured_as(state.serial, config.uarts.data(), int(config.uarts.size()))) return;
    power_on_serial(state, config);
    pc::list_serial_ports(state.bda, config.uarts);
}

// The UART whose registers hold `port`, with its far end (null when nothing
// is wired to it); null when no UART answers there: none at that address, or
// one wired to a device that does not answer.
inline pc::Uart* uart_on_bus(MachineState& state, uint16_t port, uint16_t& offset, pc::FarEnd*& far_end) {
    pc::Uart* uart = pc::uart_at_port(state.serial, port, offset);
    if (!uart) return nullptr;
    const uint16_t base = uint16_t(port - offset);
    const std::string* path = serial_device_path(base);
    far_end = path ? wired_device(base, *path, *uart) : nullptr;
    return path && !far_end ? nullptr : uart;
}

inline bool read_serial_port(MachineState& state, uint16_t port, uint8_t& value) {
    uint16_t offset;
    pc::FarEnd* far_end;
    pc::Uart* uart = uart_on_bus(state, port, offset, far_end);
    if (uart) value = pc::read_uart(*uart, offset, far_end);
    return uart;
}

inline bool write_serial_port(MachineState& state, uint16_t port, uint8_t value) {
    uint16_t offset;
    pc::FarEnd* far_end;
    pc::Uart* uart = uart_on_bus(state, port, offset, far_end);
    if (uart) pc::write_uart(*uart, offset, value, far_end);
    return uart;
}

inline constexpr Device serial_device = {.tag = {'U', 'A', 'R', 'T'},
                                         .version = 1,
                                         .offset = offsetof(MachineState, serial),
                                         .size = sizeof(pc::SerialHardware),
                                         .power_on = power_on_serial,
                                         .power_on_if_changed = power_on_changed_serial,
                                         .read_port = read_serial_port,
                                         .write_port = write_serial_port,
                                         .ini_section = "SERIAL",
                                         .read_ini_entry = read_serial_entry};

}  // namespace host
