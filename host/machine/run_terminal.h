// The terminals a run itself uses, which no UART may be wired to: a UART's
// settings would leave the user's terminal at its rate, raw.
#pragma once

#include <string>

namespace host {

// True when `path` is /dev/tty, the run's controlling terminal, or the
// terminal behind its standard input, output or error (the same device
// under any name).
bool is_run_terminal(const std::string& path);

}  // namespace host
