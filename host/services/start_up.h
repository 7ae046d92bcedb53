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
// The way out for a failure of the host's own that the run cannot go on from
// (no memory left): the output so far, nothing of the PC stored, `cause` on
// standard error, exit code 1.
[[noreturn]] void end_run_for_failure(const char* cause);

}  // namespace host
