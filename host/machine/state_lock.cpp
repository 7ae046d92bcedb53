#include "state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "../system/bounded_flock.h"

namespace host {
namespace {

constexpr long wait_nanoseconds = 2000000000L;

// Opened at the first lock and kept for the run, so that a polling loop locks in one call.
int directory_descriptor = -1;

}  // namespace

int lock_machine_directory(const std::string& directory) {
    if (directory_descriptor < 0) {
        // A link as the machine directory's own name is the user's choice (BATKIT_MACHINE=~/pc), so it is followed.
        directory_descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory_descriptor < 0) return errno;
    }
    return flock_within(directory_descriptor, wait_nanoseconds);
}

void unlock_machine_directory() {
    if (directory_descriptor >= 0) ::flock(directory_descriptor, LOCK_UN);
}

int machine_directory_descriptor() { return directory_descriptor; }

void forget_machine_directory() {
    if (directory_descriptor >= 0) ::close(directory_descriptor);
    directory_descriptor = -1;
}

}  // namespace host
