// A host program's run, from the command line to its exit code.
#include <exception>
#include <new>

#include "../../common/frame.h"
#include "start_up.h"
#include "../machine/machine.h"
#include "video_bios.h"

void host::run_as_program(int argc, char** argv, int (*run)()) {
    hand_down_hooks();
    install_break_handling();
    try {
        set_command_tail(argc, argv);
        // A help screen, or a run on host paths alone, needs no PC of the user's:
        // the machine directory stays untouched.
        if (!help_option_given()) load_machine_config_when_needed();
        draw_on_terminal();
        end_program(run());
    } catch (const std::bad_alloc&) {
        end_run_for_failure("not enough memory");
    } catch (const std::exception& failure) {
        end_run_for_failure(failure.what());
    }
}
