// Whether a mapped drive answers, asked before anything else touches the
// drive in a run. A drive on a local file system (local_file_system.h) is
// asked directly; any other may hang (a dead network mount), so its root is
// listed in one child process within the bound of bounded_call.h, which
// takes the drive's free bytes at the same time.
#pragma once

#include <cstdint>

namespace host {

// False when the drive is not mapped, its root cannot be opened as a
// directory, or it does not answer within the bound. Asked once per drive
// until the next disk reset.
bool drive_answers(int drive);
void forget_drive_answers();

// The bytes free to the user on the drive (statvfs), or -1 when it does not
// answer or has no figure. For a drive that may hang, the figure taken when
// it answered, since the last disk reset.
int64_t drive_free_bytes(int drive);

}  // namespace host
