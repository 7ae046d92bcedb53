// The interrupt vectors (devices/vectors.h) as the PC's table holds them.
#pragma once

#include "device_table.h"

namespace host {

inline void power_on_vectors(MachineState& state, const MachineConfig&) { pc::power_on(state.vectors); }

inline constexpr Device vectors_device = {.tag = {'V', 'E', 'C', 'T'},
                                          .version = 1,
                                          .offset = offsetof(MachineState, vectors),
                                          .size = sizeof(pc::VectorTable),
                                          .power_on = power_on_vectors};

}  // namespace host
