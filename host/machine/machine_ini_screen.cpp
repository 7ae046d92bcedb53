// [screen]: mode = hh, the video mode at power-on (hexadecimal, as the BIOS numbers modes).
#include <cstdlib>

#include "machine_ini_sections.h"

namespace host {

IniProblem read_screen_entry(const IniEntry& entry, MachineConfig& config) {
    if (entry.key != "MODE") return unknown_key(entry, "SCREEN");
    const std::string& value = entry.value;
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return bad_value(entry, "a video mode of one or two hexadecimal digits (3 colour text, 7 monochrome text)");
    config.screen_mode = uint8_t(std::strtol(value.c_str(), nullptr, 16));
    return {};
}

}  // namespace host
