// Caps Lock and Num Lock: bits 6 and 5 of the keyboard flags at 0040:0017.
// An upper-case C or N sets its lock, a lower-case one clears it.
#pragma once

#include "../common/text.h"

// The option text validates (blanks, at most one C and one N, either case);
// the argument text, as typed, says which change is made. A refusal ends the
// run with nothing changed. The exit code.
int set_lock_keys(Text argument, Text option);
