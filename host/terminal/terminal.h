// The terminal a run talks to. A run changes its settings only for as long
// as it needs them: they are saved the first time a run changes them and put
// back on every way out (the end of the run, a refusal, a signal that ends it).
#pragma once

namespace host {

// Typed keys are not echoed from now on; they stay in the terminal's input
// for whoever reads next. The terminal is standard input when that is one,
// else /dev/tty; nothing changes without one, or from the background.
void stop_echo();

// For reading keys: every byte as it comes, without echo, Ctrl-C and the
// other control keys as keys rather than signals. The same terminal as
// stop_echo's; its descriptor, or -1 when there is none (or from the background).
int raw_input();

// Puts back the settings the run changed, if it changed any. Safe in a
// signal handler.
void restore_terminal();

}  // namespace host
