// The host's one diagnostic line: "program: what went wrong" on standard
// error, named after the program as Unix tools name themselves, after the
// output the run has written so far.
#pragma once

#include <string_view>

namespace host {

void write_diagnostic_line(std::string_view what);

// What writes the run's pending standard output first, set by whoever holds
// that output (the console's buffer, at start-up). Until it is set, nothing.
void set_pending_output_writer(void (*write_pending)());

}  // namespace host
