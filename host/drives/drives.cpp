/*
 * Maps drive numbers 0 to 25 to host directories from the machine configuration, and keeps on top
 * of it what a program changes: the selected drive and each drive's current directory. A current
 * directory is derived from the working directory on first request and then stored, so a later
 * change of the working directory does not alter it.
 */
#include "drives.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include "../machine/machine.h"
#include "../system/run_wide.h"

namespace host {
namespace {

// The drive a program selected (-1: machine.ini's current drive) and each
// drive's current directory, once looked up or changed.
struct DriveState {
    int selected = -1;
    std::optional<std::string> current_directories[26];
};
RunWide<DriveState> drive_state;

}  // namespace

std::string drive_root(int drive) {
    if (drive < 0 || drive > 25) return {};
    return machine_config().drive_root[drive].value_or("");
}

bool drive_read_only(int drive) { return drive >= 0 && drive <= 25 && machine_config().drive_read_only[drive]; }

int current_drive() { return drive_state->selected >= 0 ? drive_state->selected : machine_config().current_drive; }

// A negative number makes current_drive fall back to the configured drive.
void select_drive(int drive) { drive_state->selected = drive; }

std::string drive_current_directory(int drive) {
    if (drive_state->current_directories[drive]) return *drive_state->current_directories[drive];
    std::string relative;
    if (!relative_within_drive(".", drive, relative)) relative.clear();
    drive_state->current_directories[drive] = relative;
    return relative;
}

bool relative_within_drive(const std::string& host_path, int drive, std::string& relative) {
    char resolved_path[PATH_MAX], resolved_root[PATH_MAX];
    const std::string root = drive_root(drive);
    // realpath fails on a path that does not exist, so a file yet to be created gives false.
    if (root.empty() || !::realpath(host_path.c_str(), resolved_path) || !::realpath(root.c_str(), resolved_root))
        return false;
    const std::string path = resolved_path, prefix = resolved_root;
    if (path == prefix) {
        relative.clear();
        return true;
    }
    // The closing slash keeps siblings out: with the root /home/c, /home/cd/x is refused and
    // /home/c/games gives "games". A root of "/" already ends in one.
    const std::string below = prefix == "/" ? prefix : prefix + "/";
    if (path.rfind(below, 0) != 0) return false;
    relative = path.substr(below.size());
    return true;
}

void set_drive_current_directory(int drive, const std::string& relative_directory) {
    drive_state->current_directories[drive] = relative_directory;
}

}  // namespace host
