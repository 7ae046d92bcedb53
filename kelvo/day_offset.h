// The day offset of a date request: a signed decimal number of days.
#pragma once

#include "../common/text.h"

// "+" or "-", digits, optionally "." and digits, optionally "E" or "e" with
// an optional sign and digits, and nothing else. Refused too when the
// nearest whole number of days does not fit a signed 32-bit number.
bool read_day_offset(Text text, double& days);
