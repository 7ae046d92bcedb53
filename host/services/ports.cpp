// I/O ports of the emulated PC, through its bus.
#include "../../common/services.h"
#include "../machine/machine_state.h"
#include "../machine/uart_wiring.h"
#include "polling.h"

namespace {

// A wired device is first asked in a child process, which may wait: the run
// hands the PC back before, and the port's access begins afresh after.
host::MachineState& state_for_port(uint16_t port) {
    if (host::wired_device_unasked(port)) {
        host::hand_back_machine();
        host::ask_wired_device(port);
    }
    return host::machine_state();
}

}  // namespace

namespace bios {

uint8_t read_port(uint16_t port) { return host::read_port(state_for_port(port), port); }

void write_port(uint16_t port, uint8_t value) { host::write_port(state_for_port(port), port, value); }

}  // namespace bios
