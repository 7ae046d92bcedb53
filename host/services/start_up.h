// Start-up of the host backend, called by main and by tests.
#pragma once

namespace host {

// The argument words (each argument one word, trimmed) and the tail they make.
void set_command_tail(int argc, char** argv);
// Ctrl-C and the other signals that end a run write the pending output and
// put the terminal back first; a closed pipe or a file size limit does not
// end the run.
void install_break_handling();
// For a child process of the run: the run's handlers become the defaults
// again, so that the child never writes the run's output.
void leave_break_handling();

}  // namespace host
