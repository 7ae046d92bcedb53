// The interrupt controller's mask (devices/pic.h) as the PC's table holds
// it: on the bus at port 21h.
#pragma once

#include "device_table.h"

namespace host {

// Wraps pc::power_on so that it fits the table's signature; the machine configuration plays no
// part in the mask's power-on value.
inline void power_on_pic(MachineState& state, const MachineConfig&) { pc::power_on(state.pic); }

// On false `value` is left as it was, so it may be used only after true.
inline bool read_pic_port(MachineState& state, uint16_t port, uint8_t& value) {
    if (port != pc::pic_mask_port) return false;
    value = pc::read_mask(state.pic);
    return true;
}

inline bool write_pic_port(MachineState& state, uint16_t port, uint8_t value) {
    if (port != pc::pic_mask_port) return false;
    pc::write_mask(state.pic, value);
    return true;
}

// encode_state stores these bytes raw under the tag, and decode_state takes them back only when
// version and size both match. A change to pc::Pic's layout at the same size therefore needs a
// higher version.
inline constexpr Device pic_device = {.tag = {'P', 'I', 'C', ' '},
                                      .version = 1,
                                      .offset = offsetof(MachineState, pic),
                                      .size = sizeof(pc::Pic),
                                      .power_on = power_on_pic,
                                      .read_port = read_pic_port,
                                      .write_port = write_pic_port};

}  // namespace host
