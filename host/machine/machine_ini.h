// The reader of machine.ini's text: sections, "key = value" lines and
// comments, with one reader function per section.
#pragma once

#include <string>

#include "machine.h"

namespace host {

// One "key = value" line, the key upper-cased, both trimmed.
struct IniEntry {
    std::string key;
    std::string value;
};

// What is wrong with a line, for its message; empty when nothing is.
using IniProblem = std::string;

// The section readers: each takes one entry of its section onto the config.
IniProblem read_drives_entry(const IniEntry& entry, MachineConfig& config);
IniProblem read_clock_entry(const IniEntry& entry, MachineConfig& config);
IniProblem read_serial_entry(const IniEntry& entry, MachineConfig& config);
IniProblem read_screen_entry(const IniEntry& entry, MachineConfig& config);

IniProblem bad_value(const IniEntry& entry, const char* expected);
IniProblem unknown_key(const IniEntry& entry, const std::string& section);

// A text as a message may quote it: its first `shown` characters, bytes that
// are no printable ASCII (and the backslash) as \xHH.
std::string quotable(const std::string& text, size_t shown = 40);

// Reads the whole of machine.ini's text onto `config` (which holds the
// defaults); false, with the line and the problem, at the first bad line.
bool read_machine_ini(const std::string& text, MachineConfig& config, int& line, IniProblem& problem);

}  // namespace host
