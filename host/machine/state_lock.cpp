#include "state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

constexpr int wait_milliseconds = 2000;

bool lock_within_wait(int descriptor) {
    const timespec pause = {0, 1000000};
    for (int waited = 0; waited < wait_milliseconds;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        ::nanosleep(&pause, nullptr);
        ++waited;
    }
    return false;
}

}  // namespace

StateLock::StateLock(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) return;
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && lock_within_wait(descriptor))
        descriptor_ = descriptor;
    else
        ::close(descriptor);
}

StateLock::~StateLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace host
