// The emulated text screen, and its drawing on the terminal.
#pragma once

namespace host {

// From now on the screen is drawn on the terminal (and a virtual console's
// lock keys follow the keyboard flags): the programs' runs do this at start;
// the front panel and the tests leave the terminal alone.
void draw_on_terminal();
bool drawing_on_terminal();

// Brings the terminal up to date with the screen, when it is drawn on a
// terminal, there is one, and the screen has changed in this run. Called
// before a run waits for a key, so that the picture stands while the user looks.
void draw_screen();
// The same at the run's end, the cursor put where the shell's prompt goes.
void finish_screen();

}  // namespace host
