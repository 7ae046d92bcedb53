// "KELVO /S [yymmdd]": keeps the date going on a PC without a real-time
// clock, through the state file \KELVO.$$$ (the date and time of the last
// such run, "yy/mm/dd" and "hh:mm:ss", each line ended by CR LF).
#pragma once

#include "../common/text.h"

// The first 8 characters of each of the state file's first two lines (empty
// for a line the file does not have); both keep their values when the file
// cannot be opened.
void read_state_file(ShortText<8>& stored_date, ShortText<8>& stored_time);

// The stored date, moved on by a day when a midnight has passed since the
// stored time: the time now is before it, and not in the hour 00.
ShortText<8> date_to_restore(Text stored_date, Text stored_time, Text time_now);

// An empty word stands for no word. The exit code.
int set_date_from_state(Text date_word);
