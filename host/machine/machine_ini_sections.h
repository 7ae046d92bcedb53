// What the reader of one section of machine.ini works with: the entry, the
// problem it reports, the messages they share (machine_ini.cpp) and the
// readers themselves, one per section (machine_ini_<section>.cpp). The
// device table (device_table.h) says which device's section each is.
#pragma once

#include <string>

#include "machine_config.h"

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

}  // namespace host
