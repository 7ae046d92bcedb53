// A call that may wait for ever on a dead network mount or a hung device is
// made in a child process and given up on after a bound, so that it costs a
// run one short wait, never a hang.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace host {

constexpr int answer_bound_milliseconds = 2000;

// Runs `call` in a child process, what the run needs done around it done
// (below): its result, or nothing when the child has not answered within the
// bound (it is then killed and not waited for).
std::optional<int64_t> answer_within_bound(const std::function<int64_t()>& call);

// What the run needs done around a bounded call, handed down at start-up
// (start_up.h): `before_wait`, before the child is waited for (the run's
// transaction with the PC ended, so that other runs have the PC meanwhile),
// and `child_start`, first in the child (the run's signal handlers put back
// to the defaults, so that the child never writes the run's output: Ctrl-C
// reaches the whole process group, and only the parent reports it). Until
// they are set, nothing.
void set_bounded_call_hooks(void (*before_wait)(), void (*child_start)());

}  // namespace host
