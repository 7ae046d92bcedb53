// I/O ports of the emulated PC, through its bus.
#include "../services.h"
#include "machine_state.h"
#include "pc/bus.h"

namespace bios {

uint8_t read_port(uint16_t port) { return pc::read_port(host::machine_state(), port); }

void write_port(uint16_t port, uint8_t value) { pc::write_port(host::machine_state(), port, value); }

}  // namespace bios
