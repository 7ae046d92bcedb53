#include "machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace host {
namespace {

MachineConfig config;

std::string default_machine_directory() {
    if (const char* machine = std::getenv("BATKIT_MACHINE"); machine && *machine) return machine;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::string(state) + "/batkit";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "") + "/.local/state/batkit";
}

std::string trimmed(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

[[noreturn]] void refuse(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "batkit: %s, line %d: %s\n", file.c_str(), line, what.c_str());
    std::exit(1);
}

std::string host_directory(const std::string& value) {
    if (value[0] == '/') return value;
    if (value == "~" || value.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        return std::string(home ? home : "") + value.substr(1);
    }
    return config.directory + "/" + value;
}

int drive_letter(const std::string& value) {
    const std::string letter = upper(value);
    if ((letter.size() == 1 || (letter.size() == 2 && letter[1] == ':')) && letter[0] >= 'A' && letter[0] <= 'Z')
        return letter[0] - 'A';
    return -1;
}

bool parse_power_on(const std::string& value, int64_t& seconds) {
    int year, month, day, hour, minute, second;
    char tail;
    if (std::sscanf(value.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6)
        return false;
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
        second > 59 || hour < 0 || minute < 0 || second < 0)
        return false;
    int64_t y;
    int m, d;
    civil_from_days(days_from_civil(year, month, day), y, m, d);
    if (m != month || d != day) return false;
    seconds = civil_seconds(year, month, day, hour, minute, second);
    return true;
}

}  // namespace

int64_t days_from_civil(int64_t year, int month, int day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

void civil_from_days(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    day = int(day_of_year - (153 * month_index + 2) / 5 + 1);
    month = int(month_index < 10 ? month_index + 3 : month_index - 9);
    year = year_of_era + era * 400 + (month <= 2);
}

int64_t civil_seconds(int64_t year, int month, int day, int hour, int minute, int second) {
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

void load_machine_config() {
    config = MachineConfig{};
    config.directory = default_machine_directory();
    config.drive_root[2] = config.directory + "/C";
    config.drive_root[25] = "/";
    config.drive_read_only[25] = true;

    const std::string file = config.directory + "/machine.ini";
    std::ifstream in(file);
    std::string raw, section;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string text = trimmed(raw.substr(0, raw.find(';')));
        if (text.empty() || text[0] == '#') continue;
        if (text.front() == '[') {
            if (text.back() != ']') refuse(file, line, "a section name must end with \"]\"");
            section = upper(trimmed(text.substr(1, text.size() - 2)));
            if (section != "DRIVES" && section != "CLOCK") refuse(file, line, "unknown section [" + section + "]");
            continue;
        }
        const auto equals = text.find('=');
        if (equals == std::string::npos) refuse(file, line, "expected key = value, found \"" + text + "\"");
        const std::string key = upper(trimmed(text.substr(0, equals)));
        const std::string value = trimmed(text.substr(equals + 1));
        const auto bad_value = [&](const char* expected) {
            refuse(file, line, "bad value \"" + value + "\" for key " + key + " (expected " + expected + ")");
        };
        if (section == "DRIVES" && key == "CURRENT") {
            config.current_drive = drive_letter(value);
            if (config.current_drive < 0) bad_value("a drive letter A to Z");
        } else if (section == "DRIVES" && key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
            const int drive = key[0] - 'A';
            constexpr const char* protection = " read-only";
            const bool read_only = value.size() > std::strlen(protection) &&
                                   upper(value.substr(value.size() - std::strlen(protection))) == upper(protection);
            const std::string path = trimmed(read_only ? value.substr(0, value.size() - std::strlen(protection)) : value);
            config.drive_read_only[drive] = read_only;
            if (path.empty())
                config.drive_root[drive].reset();
            else
                config.drive_root[drive] = host_directory(path);
        } else if (section == "CLOCK" && key == "POWER_ON") {
            int64_t seconds;
            if (!parse_power_on(value, seconds)) bad_value("YYYY-MM-DD HH:MM:SS, years 1980 to 2099");
            config.power_on = seconds;
        } else {
            refuse(file, line, "unknown key " + key + (section.empty() ? "" : " in [" + section + "]"));
        }
    }
}

const MachineConfig& machine_config() { return config; }

// The state file: a header that identifies this layout, then the state's bytes.
namespace {

constexpr char state_magic[8] = {'B', 'A', 'T', 'K', 'I', 'T', 'P', 'C'};
constexpr uint32_t state_version = 1;

struct StateHeader {
    char magic[8];
    uint32_t version;
    uint32_t size;
    uint64_t checksum;
};

uint64_t checksum(const void* bytes, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    return hash;
}

std::string state_path() { return config.directory + "/state"; }

}  // namespace

MachineState read_machine_state() {
    MachineState state;
    std::ifstream in(state_path(), std::ios::binary);
    StateHeader header;
    MachineState stored;
    if (in.read(reinterpret_cast<char*>(&header), sizeof header) &&
        std::memcmp(header.magic, state_magic, sizeof state_magic) == 0 && header.version == state_version &&
        header.size == sizeof stored && in.read(reinterpret_cast<char*>(&stored), sizeof stored) &&
        in.peek() == std::char_traits<char>::eof() && checksum(&stored, sizeof stored) == header.checksum)
        state = stored;
    return state;
}

MachineStateLock::MachineStateLock() {
    ::mkdir(config.directory.c_str(), 0777);
    descriptor_ = ::open((config.directory + "/state.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor_ >= 0)
        while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

MachineStateLock::~MachineStateLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void write_machine_state(const MachineState& state) {
    StateHeader header;
    std::memcpy(header.magic, state_magic, sizeof state_magic);
    header.version = state_version;
    header.size = sizeof state;
    header.checksum = checksum(&state, sizeof state);
    const std::string path = state_path(), temporary = path + ".new";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return;
    const bool written = ::write(out, &header, sizeof header) == ssize_t(sizeof header) &&
                         ::write(out, &state, sizeof state) == ssize_t(sizeof state);
    if (::close(out) == 0 && written)
        ::rename(temporary.c_str(), path.c_str());
    else
        ::unlink(temporary.c_str());
}

}  // namespace host
