#include <exception>
#include <new>

#include "../../common/frame.h"
#include "start_up.h"
#include "../machine/machine.h"
#include "video_bios.h"

int main(int argc, char** argv) {
    host::install_break_handling();
    try {
        host::set_command_tail(argc, argv);
        // A help screen, or a run on host paths alone, needs no PC of the user's:
        // the machine directory stays untouched.
        if (!help_option_given()) host::load_machine_config_when_needed();
        host::draw_on_terminal();
        end_program(run_program());
    } catch (const std::bad_alloc&) {
        host::end_run_for_failure("not enough memory");
    } catch (const std::exception& failure) {
        host::end_run_for_failure(failure.what());
    }
}
