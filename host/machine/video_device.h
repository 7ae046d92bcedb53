// The screen (devices/video.h) as the PC's table holds it: powered on in
// machine.ini's [screen] mode.
#pragma once

#include "device_table.h"
#include "machine_config.h"
#include "machine_ini_sections.h"

namespace host {

inline void power_on_video(MachineState& state, const MachineConfig& config) {
    pc::power_on(state.video, state.bda, config.screen_mode);
}

// A screen whose cursor lies off it, or that was powered on in another mode
// than machine.ini now gives, starts again from power-on.
inline void power_on_changed_video(MachineState& state, const MachineConfig& config) {
    if (pc::video_damaged(state.bda) || state.video.power_on_mode != config.screen_mode) power_on_video(state, config);
}

inline constexpr Device video_device = {.tag = {'V', 'I', 'D', 'E'},
                                        .version = 2,
                                        .offset = offsetof(MachineState, video),
                                        .size = sizeof(pc::Video),
                                        .power_on = power_on_video,
                                        .power_on_if_changed = power_on_changed_video,
                                        .ini_section = "SCREEN",
                                        .read_ini_entry = read_screen_entry};

}  // namespace host
