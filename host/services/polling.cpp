// The pace of polling loops on the host: a pass at most every 10 ms, the time
// between passes spent asleep on the key input, so that a watching monitor
// burns no core and still answers a key at once.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "../../common/services.h"
#include "../machine/machine_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pass_interval = std::chrono::milliseconds(10);

Clock::time_point next_pass;

// Readable with nothing to read is the end: a pipe or file at its end, /dev/null.
bool input_ended(short events) {
    if (events & (POLLNVAL | POLLERR)) return true;
    int waiting = 0;
    if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) return true;
    return waiting == 0 && (events & (POLLIN | POLLHUP));
}

}  // namespace

namespace dos {

bool wait_for_next_pass() {
    // A run broken off by a signal writes nothing, so what this pass changed is written now.
    host::commit_machine_state();
    // A monitor whose output goes nowhere (a closed pipe: `parven 1 | true`) watches for nobody.
    if (standard_output_failed()) return false;
    const Clock::time_point now = Clock::now();
    if (next_pass < now - pass_interval) next_pass = now;
    next_pass += pass_interval;
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(next_pass - Clock::now());
        const timespec timeout = {0, left.count() > 0 ? long(left.count()) : 0};
        const int ready = ::ppoll(&input, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && input_ended(input.revents)) return false;
        break;
    }
    host::refresh_machine_state();
    return true;
}

}  // namespace dos
