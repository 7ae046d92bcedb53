// Format texts: "$" codes replaced by pieces of the time and of a date.
#pragma once

#include "../common/text.h"

// Whether the text holds at least one of the replacement codes (with case).
bool has_replacement_code(Text format);
// The format with every code replaced: time pieces from the system clock,
// date pieces from `date` (a date text that passes the checks). The result
// keeps its first 80 characters.
ShortText<80> substitute(Text format, Text date);
