// Whether a mapped drive answers: its root is listed within the bound of
// bounded_call.h before anything else touches the drive in a run.
#pragma once

namespace host {

// False when the drive is not mapped, its root cannot be listed, or it does
// not answer within the bound. Asked once per drive until the next disk reset.
bool drive_answers(int drive);
void forget_drive_answers();

}  // namespace host
