/*
 * Turns DOS paths into host paths. A drive letter or a leading backslash picks a drive, whose root
 * comes from the machine configuration; any other path is taken as a host path. resolve_path
 * checks that the drive answers, puts its current directory before a relative path and then
 * matches name after name against the real entries, ignoring case. The selected drive and the
 * current directories are kept for the whole process until forget_drive_state clears them.
 */
#include "drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "disk.h"
#include "machine.h"

namespace host {
namespace {

int selected_drive = -1;
std::optional<std::string> current_directories[26];

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool entry_exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// Resolves each name of `names` below `directory` case-blind and appends it.
std::string resolved_below(std::string directory, const std::vector<std::string>& names) {
    // After the first name without a match the rest are appended as typed, since nothing can exist
    // below a missing entry. A path still to be created thus resolves too.
    bool found = true;
    for (const std::string& name : names) {
        std::string entry = found ? find_entry(directory.empty() ? "." : directory, name) : std::string();
        found = !entry.empty();
        directory = joined(directory, found ? entry : name);
    }
    return directory;
}

}  // namespace

bool same_ignoring_case(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char x = *a >= 'a' && *a <= 'z' ? char(*a - 32) : *a;
        const char y = *b >= 'a' && *b <= 'z' ? char(*b - 32) : *b;
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// The exact spelling wins; otherwise the first entry in listing order that differs only in case is
// taken. An empty result means no match or a directory that cannot be opened.
std::string find_entry(const std::string& directory, const std::string& name) {
    if (name == "." || name == ".." || entry_exists(joined(directory, name))) return name;
    std::string match;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            if (same_ignoring_case(entry->d_name, name.c_str())) {
                match = entry->d_name;
                break;
            }
        ::closedir(listing);
    }
    return match;
}

std::string drive_root(int drive) {
    if (drive < 0 || drive > 25) return {};
    const MachineConfig& config = machine_config();
    const std::string root = config.drive_root[drive].value_or("");
    // Drive 2 is C. Only its default root is created on demand, parent first, because mkdir makes
    // a single level.
    if (drive == 2 && root == config.directory + "/C" && !entry_exists(root)) {
        ::mkdir(config.directory.c_str(), 0777);
        ::mkdir(root.c_str(), 0777);
    }
    return root;
}

int current_drive() { return selected_drive >= 0 ? selected_drive : machine_config().current_drive; }

void select_drive(int drive) { selected_drive = drive; }

// The drive must be 0 to 25, as it indexes the array unchecked. On first use the process's working
// directory is taken if it lies within the drive, otherwise the root, and the answer is kept.
std::string drive_current_directory(int drive) {
    if (current_directories[drive]) return *current_directories[drive];
    std::string relative;
    if (!relative_within_drive(".", drive, relative)) relative.clear();
    current_directories[drive] = relative;
    return relative;
}

bool relative_within_drive(const std::string& host_path, int drive, std::string& relative) {
    char resolved_path[PATH_MAX], resolved_root[PATH_MAX];
    const std::string root = drive_root(drive);
    // Both sides go through realpath, so that symbolic links and ".." cannot spoil the prefix
    // comparison; both must therefore exist.
    if (root.empty() || !::realpath(host_path.c_str(), resolved_path) || !::realpath(root.c_str(), resolved_root))
        return false;
    const std::string path = resolved_path, prefix = resolved_root;
    if (path == prefix) {
        relative.clear();
        return true;
    }
    // The closing slash keeps a root /data/c from matching /data/cd.
    const std::string below = prefix == "/" ? prefix : prefix + "/";
    if (path.rfind(below, 0) != 0) return false;
    relative = path.substr(below.size());
    return true;
}

void set_drive_current_directory(int drive, const std::string& relative_directory) {
    current_directories[drive] = relative_directory;
}

void forget_drive_state() {
    selected_drive = -1;
    for (std::optional<std::string>& directory : current_directories) directory.reset();
}

// With D rooted at /srv/d and its current directory Work, "D:a.txt" gives /srv/d/Work/a.txt. On
// false host_path is unchanged, though drive_used is already set.
bool resolve_path(Text dos_path, std::string& host_path, int* drive_used) {
    Text rest = dos_path;
    int drive = -1;
    if (rest.length >= 2 && is_letter(rest[0]) && rest[1] == ':') {
        drive = upper_char(rest[0]) - 'A';
        rest = rest.from(2);
    } else if (rest.length > 0 && rest[0] == '\\') {
        drive = current_drive();
    }
    if (drive_used) *drive_used = drive;

    std::vector<std::string> names;
    auto add_names = [&names](Text path, bool within_drive) {
        int i = 0;
        while (i < path.length) {
            int end = i;
            while (end < path.length && !is_separator(path[end])) ++end;
            const std::string name(path.chars + i, end - i);
            // Within a drive ".." drops the name before it and stops at the root. In a host path
            // it stays, for the host to follow.
            if (name == ".." && within_drive) {
                if (!names.empty()) names.pop_back();
            } else if (!name.empty() && name != ".") {
                names.push_back(name);
            }
            i = end + 1;
        }
    };

    if (drive < 0) {
        const bool absolute = rest.length > 0 && rest[0] == '/';
        add_names(rest, false);
        host_path = resolved_below(absolute ? "/" : "", names);
        if (host_path.empty()) host_path = ".";
        return true;
    }
    const std::string root = drive_root(drive);
    if (root.empty() || !drive_answers(drive)) return false;
    if (rest.length == 0 || !is_separator(rest[0])) {
        const std::string current = drive_current_directory(drive);
        // The current directory goes in first, so that a leading ".." in the path removes its last
        // name.
        add_names({current.data(), int(current.size())}, true);
    }
    add_names(rest, true);
    host_path = resolved_below(root, names);
    return true;
}

bool resolve_directory_and_name(Text dos_path, std::string& host_directory, std::string& name) {
    // Splits after the last separator or the drive's colon: "C:foo" gives "C:" and "foo". The name
    // stays as typed and is not looked up.
    int split = dos_path.length;
    while (split > 0 && !is_separator(dos_path[split - 1]) && !(split == 2 && dos_path[1] == ':')) --split;
    name.assign(dos_path.chars + split, dos_path.length - split);
    if (split == 0) {
        host_directory = ".";
        return true;
    }
    return resolve_path(dos_path.first(split), host_directory);
}

}  // namespace host
