#include "bounded_flock.h"

#include <signal.h>
#include <sys/file.h>
#include <time.h>

#include <cerrno>

namespace host {
namespace {

// The blocking flock is woken by a timer's signal, whose handler does nothing:
// the flock fails with EINTR. The timer fires again and again after the
// bound, so that a signal that came just before the flock began loses
// nothing.
constexpr long interval_after_bound = 10000000L;

void wake_up(int) {}

long nanoseconds_since(const timespec& start) {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
}

bool start_timer(timer_t& timer, long wait_nanoseconds) {
    static bool handler_set = false;
    if (!handler_set) {
        struct sigaction action = {};
        action.sa_handler = wake_up;
        if (::sigaction(SIGRTMIN, &action, nullptr) != 0) return false;
        handler_set = true;
    }
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return false;
    const itimerspec times = {{0, interval_after_bound},
                              {wait_nanoseconds / 1000000000L, wait_nanoseconds % 1000000000L}};
    if (::timer_settime(timer, 0, &times, nullptr) == 0) return true;
    ::timer_delete(timer);
    return false;
}

}  // namespace

int flock_within(int descriptor, long wait_nanoseconds) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK) return errno;
    timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    timer_t timer;
    if (!start_timer(timer, wait_nanoseconds)) return errno;
    int error = 0;
    while (::flock(descriptor, LOCK_EX) != 0) {
        error = errno;
        if (error != EINTR) break;
        if (nanoseconds_since(start) >= wait_nanoseconds) {
            error = EWOULDBLOCK;
            break;
        }
        error = 0;
    }
    ::timer_delete(timer);
    return error;
}

}  // namespace host
