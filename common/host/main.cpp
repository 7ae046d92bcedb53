#include "../frame.h"
#include "host.h"
#include "machine.h"

int main(int argc, char** argv) {
    host::install_break_handling();
    host::set_command_tail(argc, argv);
    host::load_machine_config();
    end_program(run_program());
}
