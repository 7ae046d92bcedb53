// Start-up of the host backend, called by main and by tests.
#pragma once

namespace host {

// The arguments joined with one blank: the words a DOS command tail would give.
void set_command_tail(int argc, char** argv);
// Ctrl-C ends the run with exit code 255; a closed pipe does not end it.
void install_break_handling();

}  // namespace host
