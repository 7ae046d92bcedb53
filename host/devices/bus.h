// The emulated PC's I/O bus: each port routed to the register function of the
// device that answers it. A port no device answers reads FFh and ignores
// writes, as an empty ISA bus does.
#pragma once

#include <cstdint>

namespace host {
struct MachineState;
}

namespace pc {

constexpr int serial_port_slots = 4;
// Where the BIOS looks for UARTs at power-on, in order; those found become COM1, COM2, ...
constexpr uint16_t serial_probe_order[serial_port_slots] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

// Whether a UART answers at this base address (its eight registers follow it).
bool uart_installed(uint16_t base);
// The UARTs found in probe order, into `bases`; how many.
int serial_ports_found(uint16_t bases[serial_port_slots]);

uint8_t read_port(host::MachineState& state, uint16_t port);
void write_port(host::MachineState& state, uint16_t port, uint8_t value);

}  // namespace pc
