// The text cursor's shape, "$se": s the start scan line, e the end scan
// line; $FF reports the shape instead of setting it.
#pragma once

#include "../common/text.h"

// Sets the shape through INT 10h 01h, or reports it through the screen
// output; a text that is no number, or a number outside 0 to 255, is refused.
// The exit code.
int cursor_style(Text option);
