// A line that a program writes again in place (a carriage return, then the
// line anew: a status line, a countdown) is cut at the terminal's width: a
// line that wrapped would put every rewrite on a new row.
#pragma once

#include <cstdint>

namespace host {

struct RewrittenLine {
    bool rewriting = false;  // since a carriage return, before a line feed
    int column = 0;
    bool cut = false;  // the last character was beyond the width
};

// Whether a byte of standard output goes to a terminal `columns` wide; the
// last column stays free, so that the cursor never waits to wrap.
bool fits_terminal_line(RewrittenLine& line, uint8_t byte, int columns);

}  // namespace host
