// The BIOS data area (devices/bda.h) as the PC's table holds it: its serial
// table lists the UARTs of machine.ini's [serial]; the keyboard's type-ahead
// buffer lives in it.
#pragma once

#include "device_table.h"
#include "machine_config.h"

namespace host {

inline void power_on_data_area(MachineState& state, const MachineConfig& config) {
    pc::power_on(state.bda, config.uarts);
}

// A type-ahead buffer whose indexes make no sense starts empty.
inline void empty_damaged_keyboard(MachineState& state, const MachineConfig&) {
    if (pc::keyboard_damaged(state.bda)) pc::empty_keyboard(state.bda);
}

inline constexpr Device data_area_device = {.tag = {'B', 'D', 'A', ' '},
                                            .version = 1,
                                            .offset = offsetof(MachineState, bda),
                                            .size = sizeof(pc::DataArea),
                                            .power_on = power_on_data_area,
                                            .power_on_if_changed = empty_damaged_keyboard};

}  // namespace host
