// The clock (devices/clock.h) as the PC's table holds it: started at its
// first use in a run (services/clock.cpp), from machine.ini's [clock] power_on.
#pragma once

#include "device_table.h"
#include "machine_ini_sections.h"

namespace host {

inline void power_on_clock(MachineState& state, const MachineConfig&) { pc::power_on(state.clock); }

inline constexpr Device clock_device = {.tag = {'C', 'L', 'O', 'K'},
                                        .version = 1,
                                        .offset = offsetof(MachineState, clock),
                                        .size = sizeof(pc::Clock),
                                        .power_on = power_on_clock,
                                        .ini_section = "CLOCK",
                                        .read_ini_entry = read_clock_entry};

}  // namespace host
