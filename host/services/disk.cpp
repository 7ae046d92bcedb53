// The disk and directory services of the emulated PC, and the memory figure.
// Each drive's current directory is kept by drives.cpp, relative to the
// drive's root; nothing here changes the process's own working directory.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "../../common/services.h"
#include "../drives/drive_answers.h"
#include "../drives/drives.h"
#include "../drives/paths.h"
#include "../system/proc_file.h"

namespace dos {
namespace {

// 36h and 47h number drives from 1 (A), with 0 for the current drive.
int drive_letter_index(int drive) { return drive == 0 ? host::current_drive() : drive - 1; }

// A "Name:   value kB" line of a /proc file's text, in bytes; nothing when it is absent.
std::optional<int64_t> kilobyte_line(const std::string& text, const std::string& name) {
    for (size_t line = 0; line < text.size();) {
        if (text.compare(line, name.size(), name) == 0)
            return int64_t(std::strtoll(text.c_str() + line + name.size(), nullptr, 10)) * 1024;
        const size_t end = text.find('\n', line);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return std::nullopt;
}

// What a limit still allows beyond what the process uses.
int64_t left_under(int resource, std::optional<int64_t> used) {
    rlimit limit;
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return INT64_MAX;
    return std::max<int64_t>(0, int64_t(limit.rlim_cur) - used.value_or(0));
}

}  // namespace

void reset_disk() { host::forget_drive_answers(); }

int current_drive() { return host::current_drive(); }

void select_drive(int drive) {
    if (!host::drive_root(drive).empty()) host::select_drive(drive);
}

int get_current_directory(int drive, DirectoryText& directory) {
    const int letter = drive_letter_index(drive);
    if (!host::drive_answers(letter)) return error_invalid_drive;
    std::string current = host::drive_current_directory(letter);
    // A directory too long to be handed over whole could not be returned to.
    if (current.size() > size_t(directory.capacity())) return error_path_not_found;
    std::replace(current.begin(), current.end(), '/', '\\');
    directory.assign({current.data(), int(current.size())});
    return no_error;
}

int change_directory(Text path) {
    std::string host_path;
    int drive;
    if (!host::resolve_path(path, host_path, &drive)) return error_path_not_found;
    struct stat status;
    if (::stat(host_path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return error_path_not_found;
    std::string relative;
    if (drive >= 0) {
        const size_t names = host_path.find_first_not_of('/', host::drive_root(drive).size());
        if (names != std::string::npos) relative = host_path.substr(names);
    } else {
        // A host path names a directory of the current drive only when it lies within it.
        drive = host::current_drive();
        if (!host::relative_within_drive(host_path, drive, relative)) return error_path_not_found;
    }
    host::set_drive_current_directory(drive, relative);
    return no_error;
}

int figure_bits() { return 64; }

int64_t free_disk_bytes(int drive) { return host::drive_free_bytes(drive_letter_index(drive)); }

int64_t free_memory() {
    int64_t available = kilobyte_line(host::proc_file_text("/proc/meminfo"), "MemAvailable:").value_or(-1);
    struct sysinfo system;
    if (available < 0) available = ::sysinfo(&system) == 0 ? int64_t(system.freeram) * system.mem_unit : 0;
    const std::string status = host::proc_file_text("/proc/self/status");
    available = std::min({available, left_under(RLIMIT_AS, kilobyte_line(status, "VmSize:")),
                          left_under(RLIMIT_DATA, kilobyte_line(status, "VmData:"))});
    return available;
}

}  // namespace dos
