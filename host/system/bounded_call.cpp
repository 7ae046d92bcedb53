/*
 * Forks a child to make the call and send its int64_t result through a pipe, which the parent
 * polls until a deadline. Only that number comes back: whatever else the call changes in memory
 * stays in the child.
 */
#include "bounded_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace host {
namespace {

void (*before_wait)() = nullptr;
void (*child_start)() = nullptr;

int64_t milliseconds_now() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::optional<int64_t> answer_within_bound(const std::function<int64_t()>& call) {
    // The wait for the child may be long: other runs have the PC meanwhile.
    if (before_wait) before_wait();
    // Where no child can be had, the call is made here, without the bound.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return call();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return call();
    }
    if (child == 0) {
        if (child_start) child_start();
        ::close(ends[0]);
        const int64_t result = call();
        const bool sent = ::write(ends[1], &result, sizeof result) == ssize_t(sizeof result);
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    const int64_t deadline = milliseconds_now() + answer_bound_milliseconds;
    pollfd readable = {ends[0], POLLIN, 0};
    int polled;
    do {
        // The time left is worked out again after each interrupting signal, so signals cannot
        // stretch the bound. It is held at 0 because poll takes a negative timeout as no limit.
        polled = ::poll(&readable, 1, int(std::max<int64_t>(0, deadline - milliseconds_now())));
    } while (polled < 0 && errno == EINTR);
    int64_t result;
    // A child that dies without writing closes the last write end: poll returns, read gives 0
    // bytes, and that counts as no answer.
    const bool answered = polled > 0 && ::read(ends[0], &result, sizeof result) == ssize_t(sizeof result);
    ::close(ends[0]);
    if (!answered) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, answered ? 0 : WNOHANG);
    if (!answered) return std::nullopt;
    return result;
}

void set_bounded_call_hooks(void (*before)(), void (*start)()) {
    before_wait = before;
    child_start = start;
}

}  // namespace host
