#include "bus.h"

#include "../machine_state.h"
#include "pic.h"

namespace pc {

constexpr uint8_t empty_bus = 0xFF;

// The two UARTs of the standard machine.
bool uart_installed(uint16_t base) { return base == 0x3F8 || base == 0x2F8; }

int serial_ports_found(uint16_t bases[serial_port_slots]) {
    int found = 0;
    for (const uint16_t base : serial_probe_order)
        if (uart_installed(base)) bases[found++] = base;
    return found;
}

uint8_t read_port(host::MachineState& state, uint16_t port) {
    if (port == pic_mask_port) return read_mask(state.pic);
    return empty_bus;
}

void write_port(host::MachineState& state, uint16_t port, uint8_t value) {
    if (port == pic_mask_port) write_mask(state.pic, value);
}

}  // namespace pc
