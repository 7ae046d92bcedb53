// [drives]: a letter maps to a host directory, "read-only" after the path
// write-protects it, an empty value removes the drive; current = the
// current drive.
#include "../../common/text.h"
#include "machine.h"
#include "machine_ini_sections.h"

namespace host {
namespace {

// Empty for a path below a home directory that there is not.
std::string host_directory(const std::string& value, const MachineConfig& config) {
    if (value[0] == '/') return value;
    if (value == "~" || value.rfind("~/", 0) == 0) {
        const std::string home = home_directory();
        return home.empty() ? home : home + value.substr(1);
    }
    return config.directory + "/" + value;
}

int drive_letter(const std::string& value) {
    const bool letter_alone = value.size() == 1 || (value.size() == 2 && value[1] == ':');
    const char letter = value.empty() ? 0 : upper_char(value[0]);
    return letter_alone && letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

// "read-only" as the last word of a mapping, in either case: the path before it.
bool strip_read_only(std::string& value) {
    static const std::string word = "READ-ONLY";
    if (value.size() < word.size()) return false;
    const size_t start = value.size() - word.size();
    for (size_t i = 0; i < word.size(); ++i)
        if (upper_char(value[start + i]) != word[i]) return false;
    if (start > 0 && value[start - 1] != ' ' && value[start - 1] != '\t') return false;
    const auto end = value.find_last_not_of(" \t", start == 0 ? std::string::npos : start - 1);
    value = start == 0 || end == std::string::npos ? std::string() : value.substr(0, end + 1);
    return true;
}

}  // namespace

IniProblem read_drives_entry(const IniEntry& entry, MachineConfig& config) {
    if (entry.key == "CURRENT") {
        config.current_drive = drive_letter(entry.value);
        return config.current_drive < 0 ? bad_value(entry, "a drive letter A to Z") : IniProblem();
    }
    if (entry.key.size() != 1 || entry.key[0] < 'A' || entry.key[0] > 'Z') return unknown_key(entry, "DRIVES");
    const int drive = entry.key[0] - 'A';
    std::string path = entry.value;
    const bool read_only = strip_read_only(path);
    if (read_only && path.empty()) return bad_value(entry, "a directory before read-only");
    if (path.find('\0') != std::string::npos) return bad_value(entry, "a directory");
    config.drive_read_only[drive] = read_only;
    if (path.empty()) {
        config.drive_root[drive].reset();
        return {};
    }
    config.drive_root[drive] = host_directory(path, config);
    return config.drive_root[drive]->empty() ? bad_value(entry, "a directory; there is no home directory for ~")
                                             : IniProblem();
}

}  // namespace host
