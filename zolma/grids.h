// The screen pictures for designers of text-mode screens: the ASCII table
// ("/A"), the colour grid ("/C") and the alignment grid ("/G"). Each gives
// its exit code: 0 when its picture is done, 1 after "System must be in
// text mode."
#pragma once

#include "../common/text.h"

int ascii_table();
int color_grid();
int alignment_grid();

// The text cut to its first `width` characters, blanks in front up to `width`.
ShortText<8> right_justify(Text text, int width);
