#include "state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

constexpr long wait_nanoseconds = 2000000000L;
constexpr long retry_nanoseconds = 500000L;

// Opened at the first lock and kept for the run, so that a polling loop locks in one call.
int directory_descriptor = -1;

long nanoseconds_since(const timespec& start) {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
}

}  // namespace

int lock_machine_directory(const std::string& directory) {
    if (directory_descriptor < 0) {
        // A link as the machine directory's own name is the user's choice (BATKIT_MACHINE=~/pc), so it is followed.
        directory_descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory_descriptor < 0) return errno;
    }
    timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const timespec retry = {0, retry_nanoseconds};
    for (;;) {
        if (::flock(directory_descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || nanoseconds_since(start) >= wait_nanoseconds) return error;
        ::nanosleep(&retry, nullptr);
    }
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
