// The emulated text screen, and its drawing on the terminal.
#pragma once

namespace host {

// Brings the terminal up to date with the screen, when there is a terminal
// and the screen has changed in this run. Called before a run waits for a
// key and when it ends, so that the picture stands while the user looks.
void draw_screen();

// Forgets what the terminal shows and that the run changed the screen, as a
// new run would start (for tests).
void forget_screen_drawing();

}  // namespace host
