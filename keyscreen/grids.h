// The screen pictures for designers of text-mode screens: the ASCII table
// ("/A"), the colour grid ("/C") and the alignment grid ("/G"). Each returns
// when its picture is done; "System must be in text mode." ends the run
// with exit code 1.
#pragma once

#include "../common/text.h"

void ascii_table();
void color_grid();
void alignment_grid();

// The text cut to its first `width` characters, blanks in front up to `width`.
ShortText<8> right_justify(Text text, int width);
