// The reader of machine.ini's text: sections, "key = value" lines and
// comments, with one reader function per section (machine_ini_sections.h).
#pragma once

#include <string>

#include "machine_config.h"
#include "machine_ini_sections.h"

namespace host {

// Reads the whole of machine.ini's text onto `config` (which holds the
// defaults); false, with the line and the problem, at the first bad line.
bool read_machine_ini(const std::string& text, MachineConfig& config, int& line, IniProblem& problem);

}  // namespace host
