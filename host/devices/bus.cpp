/*
 * Routes port reads and writes to the interrupt mask or to the UART whose registers cover the
 * port. Whether a UART is reported as installed comes from the machine configuration, while port
 * access looks at the cards held in the state.
 */
#include "bus.h"

#include "../machine/machine.h"
#include "../machine/machine_state.h"
#include "pic.h"
#include "../machine/uart_wiring.h"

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

// A UART wired to a device that does not answer is not there for the run.
uint8_t read_port(host::MachineState& state, uint16_t port) {
    if (port == pic_mask_port) return read_mask(state.pic);
    uint16_t offset;
    Uart* uart = uart_at_port(state.serial, port, offset);
    // offset is set only when a UART was found, so nothing below may run without one.
    if (!uart) return empty_bus;
    const uint16_t base = uint16_t(port - offset);
    switch (far_end(base, *uart)) {
        case FarEnd::absent: return empty_bus;
        // The device goes first, so that the register read below sees whatever it changes in the
        // UART.
        case FarEnd::device: take_from_device(base, *uart, offset); break;
        case FarEnd::lines_only: break;
    }
    return read_uart(*uart, offset);
}

void write_port(host::MachineState& state, uint16_t port, uint8_t value) {
    if (port == pic_mask_port) return write_mask(state.pic, value);
    uint16_t offset;
    Uart* uart = uart_at_port(state.serial, port, offset);
    if (!uart) return;
    const uint16_t base = uint16_t(port - offset);
    const FarEnd wired = far_end(base, *uart);
    if (wired == FarEnd::absent) return;
    // Kept because the write may change line control, and give_to_device is handed the value from
    // before it.
    const uint8_t line_control_before = uart->line_control;
    write_uart(*uart, offset, value);
    if (wired == FarEnd::device) give_to_device(base, *uart, offset, value, line_control_before);
}

}  // namespace pc
