// batkit reset: the whole PC powered off and on.
#include "../host/machine/machine_state.h"
#include "panel.h"

namespace panel {

int reset_command(const Words& words) {
    static const Help help = {"batkit reset",
                              "Powers the emulated PC off and on: every device returns to its power-on\n"
                              "state, and the clock starts again from [clock] power_on.\n"};
    if (shows_help(words, help)) return exit_done;
    if (!words.empty()) return usage_error(help, "reset takes no arguments");
    host::reset_machine_state();
    return exit_done;
}

}  // namespace panel
