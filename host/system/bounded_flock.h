// An exclusive flock that waits for its holder at most a given time.
#pragma once

namespace host {

// 0 once `descriptor` is locked; else why not (EWOULDBLOCK: still held by
// another after `wait_nanoseconds`, or the error flock gave). The wait is
// one blocking flock, so a queue of runs is served as its holders let go.
int flock_within(int descriptor, long wait_nanoseconds);

}  // namespace host
