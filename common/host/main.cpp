#include "../frame.h"
#include "host.h"
#include "machine.h"
#include "screen_device.h"

int main(int argc, char** argv) {
    host::install_break_handling();
    host::set_command_tail(argc, argv);
    host::load_machine_config();
    host::draw_on_terminal();
    end_program(run_program());
}
