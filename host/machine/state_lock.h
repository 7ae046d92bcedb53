// The lock that makes a run's use of the emulated PC one transaction: an
// flock on the machine directory itself. Nothing planted in the directory (a
// directory, FIFO, link or device under any name) can stand in for it or keep
// it from being taken; only another run that holds it can.
#pragma once

#include <string>

namespace host {

// Takes the lock on `directory`, waiting at most two seconds for a run that
// holds it: 0 once it is held, else why not (EWOULDBLOCK: held by another run
// all that time; or why the directory could not be opened or locked).
int lock_machine_directory(const std::string& directory);
// Lets the next run take it.
void unlock_machine_directory();
// The machine directory as opened for the lock, for lookups in it; -1 before that.
int machine_directory_descriptor();
// Closes the directory, lock and all (a new machine, for tests).
void forget_machine_directory();

}  // namespace host
