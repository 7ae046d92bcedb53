#include "bounded_flock.h"

#include <sys/file.h>
#include <time.h>

#include <cerrno>

namespace host {
namespace {

constexpr long retry_nanoseconds = 500000L;

long nanoseconds_since(const timespec& start) {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
}

}  // namespace

int flock_within(int descriptor, long wait_nanoseconds) {
    timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const timespec retry = {0, retry_nanoseconds};
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || nanoseconds_since(start) >= wait_nanoseconds) return error;
        ::nanosleep(&retry, nullptr);
    }
}

}  // namespace host
