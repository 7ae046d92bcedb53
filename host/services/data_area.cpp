// The BIOS data area of the emulated PC.
#include "../../common/services.h"
#include "../terminal/virtual_console_locks.h"
#include "../machine/machine_state.h"
#include "video_bios.h"

namespace bios {

uint8_t read_data_area(uint16_t offset) { return pc::read_byte(host::machine_state().bda, offset); }

void write_data_area(uint16_t offset, uint8_t value) {
    pc::write_byte(host::machine_state().bda, offset, value);
    if (offset == pc::bda::keyboard_flags && host::drawing_on_terminal()) host::follow_lock_keys(value);
}

}  // namespace bios
