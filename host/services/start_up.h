// Start-up of the host backend, called by main, the front panel and tests.
#pragma once

#include "../system/command_words.h"  // set_command_tail

namespace host {

// What the rooms below need of the run and may not include, handed down: a
// diagnostic line comes after the pending output (system/diagnostic_line.h);
// a bounded call hands the PC back before it waits, and its child leaves the
// run's signal handlers (system/bounded_call.h).
void hand_down_hooks();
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

// A program's run: the start-up above, `run` (a program's run_program), and
// the end of the run with its exit code.
using ProgramRun = int (*)();
[[noreturn]] void run_as_program(int argc, char** argv, ProgramRun run);

// The programs linked into one binary, batkit, which is each of them under
// its name (as toybox is): the list ends with a null name. It is made by the
// build (cmake/front_panel.cmake).
struct NamedProgram {
    const char* name;
    ProgramRun run;
};
extern const NamedProgram linked_programs[];
// The program `invoked_as` (argv[0], a path or a name) names; none for another name.
ProgramRun program_named(const char* invoked_as);

}  // namespace host
