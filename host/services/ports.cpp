// I/O ports of the emulated PC, through its bus.
#include "../../common/services.h"
#include "../machine/machine_state.h"

namespace bios {

uint8_t read_port(uint16_t port) { return host::read_port(host::machine_state(), port); }

void write_port(uint16_t port, uint8_t value) { host::write_port(host::machine_state(), port, value); }

}  // namespace bios
