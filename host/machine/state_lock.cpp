#include "state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "../system/bounded_flock.h"
#include "../system/password_database.h"
#include "../system/run_wide.h"

namespace host {
namespace {

constexpr long wait_nanoseconds = lock_wait_seconds * 1000000000L;

// Opened once and kept for the run, so that a polling loop locks in one call.
RunWide<KeptDescriptor> directory_descriptor(close_kept_descriptor);

// The process that holds an flock on the file (device, inode), from
// /proc/locks; 0 when none is seen (another PID namespace, or let go meanwhile).
pid_t flock_holder(dev_t device, ino_t inode) {
    FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return 0;
    pid_t holder = 0;
    char line[256];
    while (holder == 0 && std::fgets(line, sizeof line, locks)) {
        int pid;
        unsigned major_number, minor_number;
        unsigned long long node;
        // Waiters are listed as "N: -> FLOCK ...", which this format does not match.
        if (std::sscanf(line, "%*d: FLOCK %*s WRITE %d %x:%x:%llu", &pid, &major_number, &minor_number, &node) == 4 &&
            makedev(major_number, minor_number) == device && node == inode)
            holder = pid;
    }
    std::fclose(locks);
    return holder;
}

// The user's name, else the number.
std::string user_name(uid_t uid) {
    PasswordEntry entry;
    return password_entry(uid, entry) ? entry.name : "uid " + std::to_string(uid);
}

}  // namespace

int open_machine_directory(const std::string& directory) {
    if (directory_descriptor->number >= 0) return 0;
    // A link as the machine directory's own name is the user's choice (BATKIT_MACHINE=~/pc), so it is followed.
    directory_descriptor->number = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return directory_descriptor->number >= 0 ? 0 : errno;
}

int lock_machine_directory(const std::string& directory) {
    if (const int error = open_machine_directory(directory); error != 0) return error;
    return flock_within(directory_descriptor->number, wait_nanoseconds);
}

void unlock_machine_directory() {
    if (directory_descriptor->number >= 0) ::flock(directory_descriptor->number, LOCK_UN);
}

int machine_directory_descriptor() { return directory_descriptor->number; }

std::string lock_holder() {
    struct stat directory;
    if (directory_descriptor->number < 0 || ::fstat(directory_descriptor->number, &directory) != 0)
        return "another run";
    struct stat process;
    const pid_t holder = flock_holder(directory.st_dev, directory.st_ino);
    const std::string proc = "/proc/" + std::to_string(holder);
    if (holder != 0 && ::stat(proc.c_str(), &process) == 0)
        return process.st_uid == ::geteuid() ? "another run" : "a run of another user, " + user_name(process.st_uid) + ",";
    return directory.st_uid == ::geteuid() ? "another run" : "a run of another user";
}

void forget_machine_directory() { directory_descriptor.forget(); }

}  // namespace host
