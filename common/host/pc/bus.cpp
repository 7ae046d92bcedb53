#include "bus.h"

#include "../machine.h"
#include "../machine_state.h"
#include "pic.h"

namespace pc {

constexpr uint8_t empty_bus = 0xFF;

// The UARTs of machine.ini's [serial].
bool uart_installed(uint16_t base) {
    for (const UartSlot& slot : host::machine_config().uarts)
        if (slot.base == base) return true;
    return false;
}

int serial_ports_found(uint16_t bases[serial_port_slots]) {
    int found = 0;
    for (const uint16_t base : serial_probe_order)
        if (uart_installed(base)) bases[found++] = base;
    return found;
}

uint8_t read_port(host::MachineState& state, uint16_t port) {
    if (port == pic_mask_port) return read_mask(state.pic);
    uint16_t offset;
    if (Uart* uart = uart_at_port(state.serial, port, offset)) return read_uart(*uart, offset);
    return empty_bus;
}

void write_port(host::MachineState& state, uint16_t port, uint8_t value) {
    if (port == pic_mask_port) return write_mask(state.pic, value);
    uint16_t offset;
    if (Uart* uart = uart_at_port(state.serial, port, offset)) write_uart(*uart, offset, value);
}

}  // namespace pc
