// [clock]: power_on = YYYY-MM-DD HH:MM:SS, what the clock reads at power-on.
#include <cstdio>

#include "../system/civil_time.h"
#include "machine_ini_sections.h"

namespace host {
namespace {

bool parse_power_on(const std::string& value, int64_t& seconds) {
    int year, month, day, hour, minute, second;
    char tail;
    // The %c matches only if something follows the seconds, making the count 7, so exactly 6 means
    // a complete value with no tail. A NUL is refused first because sscanf would stop there and
    // miss the text after it.
    if (value.find('\0') != std::string::npos || std::sscanf(value.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month,
                                                             &day, &hour, &minute, &second, &tail) != 6)
        return false;
    // The lower bounds matter because %2d also takes a sign: an hour written "-1" is read as -1.
    if (year < 1980 || year > 2099 || !is_civil_date(year, month, day) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    seconds = civil_seconds(year, month, day, hour, minute, second);
    return true;
}

}  // namespace

IniProblem read_clock_entry(const IniEntry& entry, MachineConfig& config) {
    if (entry.key != "POWER_ON") return unknown_key(entry, "CLOCK");
    int64_t seconds;
    if (!parse_power_on(entry.value, seconds)) return bad_value(entry, "YYYY-MM-DD HH:MM:SS, years 1980 to 2099");
    config.power_on = seconds;
    return {};
}

}  // namespace host
