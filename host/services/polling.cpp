// The waits of a run, and the pace of polling loops on the host: a pass at
// most every 10 ms, the time between passes spent asleep on the key input, so
// that a watching monitor burns no core and still answers a key at once.
#include "polling.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "../../common/frame.h"
#include "../../common/services.h"
#include "../machine/machine_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto pass_interval = std::chrono::milliseconds(10);

Clock::time_point next_pass;
bool waited = false;      // a polling loop slept: a wait will follow the run's next output too
bool slept_idle = false;  // the last sleep ended with nothing to read on its input
bool input_idle = false;  // the same for standard input, at the end of a polling loop's pass

// Readable with nothing to read is the end: a pipe or file at its end, /dev/null, a terminal hung up.
bool input_ended(int descriptor, short events) {
    if (events & (POLLNVAL | POLLERR)) return true;
    int waiting = 0;
    if (::ioctl(descriptor, FIONREAD, &waiting) != 0) return true;
    return waiting == 0 && (events & (POLLIN | POLLHUP));
}

void end_transaction_or_run(bool watched, bool polling = true) {
    if (!host::end_machine_transaction(watched, polling)) host::end_run_for_unstored_change();
}

}  // namespace

void host::end_run_for_unstored_change() {
    dos::flush_standard_output();
    host::report_unstored_change();
    dos::terminate(exit_refused);
}

void host::hand_back_machine() { end_transaction_or_run(false); }

// A polling loop's output comes just before its wait, so its transaction
// ends there, and the machine directory's watch is set up then.
void host::hand_back_machine_for_output() { end_transaction_or_run(waited, waited); }

// The machine's changes are watched too: a change made meanwhile is noted
// (and the sleep goes on), so that a pass without one costs nothing.
bool host::sleep_until_next_pass(int descriptor) {
    end_transaction_or_run(true);
    waited = true;
    Clock::time_point now = Clock::now();
    if (next_pass < now - pass_interval) next_pass = now;
    next_pass += pass_interval;
    pollfd watched[2] = {{descriptor, POLLIN, 0}, {machine_change_descriptor(), POLLIN, 0}};
    pollfd& input = watched[0];
    bool changes_seen = false;
    for (;; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(next_pass - now);
        const timespec timeout = {0, left.count() > 0 ? long(left.count()) : 0};
        const int ready = ::ppoll(watched, 2, &timeout, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && watched[1].revents != 0) {
            changes_seen = true;
            watched[1].fd = -1;
            if (input.revents == 0) continue;
        }
        note_machine_wait(changes_seen || ready < 0);
        slept_idle = ready == 0;
        return !(ready > 0 && input.revents != 0 && input_ended(descriptor, input.revents));
    }
}

bool host::input_idle_since_pass() {
    const bool idle = input_idle;
    input_idle = false;
    return idle;
}

namespace dos {

bool wait_for_next_pass() {
    // A monitor whose output goes nowhere (a closed pipe: `parven 1 | true`) watches for nobody.
    if (standard_output_failed()) return false;
    const bool go_on = host::sleep_until_next_pass(STDIN_FILENO);
    input_idle = slept_idle;
    return go_on;
}

}  // namespace dos
