// Whether a mapped drive answers. A dead network mount or a hung device must
// cost a run one short wait, never a hang: the drive's root is listed in a
// child process, which is given up on after a bound of about two seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace host {

constexpr int answer_bound_milliseconds = 2000;

// False when the drive is not mapped, its root cannot be listed, or it does
// not answer within the bound. Asked once per drive until the next disk reset.
bool drive_answers(int drive);
void forget_drive_answers();

// Runs `call` in a child process: its result, or nothing when the child has
// not answered within the bound (it is then killed and not waited for).
std::optional<int64_t> answer_within_bound(const std::function<int64_t()>& call);

}  // namespace host
