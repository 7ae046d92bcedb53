// A call that may wait for ever on a dead network mount or a hung device is
// made in a child process and given up on after a bound, so that it costs a
// run one short wait, never a hang.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace host {

constexpr int answer_bound_milliseconds = 2000;

// Runs `call` in a child process, the run's transaction with the PC ended
// first: its result, or nothing when the child has not answered within the
// bound (it is then killed and not waited for).
std::optional<int64_t> answer_within_bound(const std::function<int64_t()>& call);

}  // namespace host
