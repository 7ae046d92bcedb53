// The emulated PC's directory and the user's machine.ini.
#pragma once

#include "machine_config.h"

namespace host {

// At start: makes the machine directory (with its parents) and the default
// drive C's directory in it, and reads machine.ini. A directory that cannot
// be made, or a machine.ini that cannot be read or holds a bad line, ends the
// run: one message on standard error naming the file (and line and key),
// exit code 1. Only a missing machine.ini means all defaults.
void load_machine_config();

// Whether machine.ini is another file, or was changed, since it was read:
// one stat through the machine directory's descriptor.
bool machine_ini_changed();

// $HOME, or when it is unset or empty the user's home in the password
// database; empty when there is none (a home of "/" counts as none).
std::string home_directory();

}  // namespace host
