// The run-wide state of the host backend, all of it.
//
// A new run starts without:
//   the working copy of the machine state       machine/machine_state.cpp
//   the current drive, each drive's directory   drives/drives.cpp
//   which drives answered                       drives/drive_answers.cpp
//   what it found at the paths it looked at     drives/paths.cpp
//   what each device keeps beside its bytes     machine/<device>_device.h (the serial devices wired to UARTs)
//   the open files                              services/files.cpp
//   the open directory searches                 services/find.cpp
//   console input held back                     services/keyboard_bios.cpp
//
// Kept for the process:
//   machine.ini, read by load_machine_config    machine/machine.cpp
//   the command words, set by set_command_tail  system/command_words.cpp
//   standard output's buffer, the signals       services/console_output.cpp
//   the terminal, its settings and key reader   terminal/terminal.cpp, terminal/terminal_keys.cpp
//   the drawing on the terminal (programs only) services/video_bios.cpp
//   the pace of polling loops (it catches up)   services/polling.cpp
#include "new_run.h"

#include "../drives/drive_answers.h"
#include "../drives/drives.h"
#include "../drives/paths.h"
#include "../machine/device_table.h"
#include "../machine/machine_state.h"
#include "files.h"
#include "find.h"
#include "keyboard_bios.h"

namespace host {

void start_new_run() {
    close_every_file();
    end_every_search();
    forget_held_console_input();
    forget_devices();
    forget_drive_answers();
    forget_looked_at_paths();
    forget_drive_state();
    forget_machine_state();
}

}  // namespace host
