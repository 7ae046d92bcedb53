// A new run in the same process, for tests that play one run after another.
#pragma once

namespace host {

// What the run before kept for its length is forgotten (new_run.cpp lists
// all of it), as a new process would start: the machine state is read again
// at first use, wired devices are opened again, no file or search is open.
void start_new_run();

}  // namespace host
