// The terminal a run talks to. A run changes its settings only for as long
// as it needs them: they are saved the first time a run changes them and put
// back on every way out (the end of the run, a refusal, a signal that ends
// it). A stop by job control (SIGTSTP) puts them back too, and the run takes
// the terminal again when it goes on in the foreground (SIGCONT).
#pragma once

#include <string_view>

namespace host {

// Typed keys are not echoed from now on; they stay in the terminal's input
// for whoever reads next. The terminal is standard input when that is one,
// else /dev/tty; nothing changes without one, or from the background.
void stop_echo();

// For reading keys: every byte as it comes, without echo, Ctrl-C and the
// other control keys as keys rather than signals. The same terminal as
// stop_echo's; its descriptor, or -1 when there is none (or from the background).
// While standard output is not the terminal, neither changes the terminal's
// settings: its keys come as its line discipline gives them (a line at
// Enter, Ctrl-C as SIGINT).
int raw_input();
// Whether raw_input made the terminal raw: only then can the terminal's
// answers to questions be read.
bool terminal_taken_raw();

// What the screen drawing writes on `descriptor` when the run gives the
// terminal up before its end (a signal that ends or stops it): the cursor
// shown, below a full-screen picture; and what it writes when the run gets
// the terminal back (SIGCONT in the foreground): the picture again. Kept
// for the signal handlers; longer texts than they hold are not kept.
void set_terminal_handover(int descriptor, std::string_view leaving, std::string_view returning);

// Whether the run went on after a stop since the last call: the terminal
// was the shell's meanwhile.
bool take_terminal_continued();

// Writes the drawing's leaving bytes and puts back the settings the run
// changed, if it changed any. Safe in a signal handler.
void restore_terminal();

// For a child process of the run: the stop and continue handlers become the
// defaults again.
void leave_terminal_signals();

}  // namespace host
