// The lock that makes a run's use of the emulated PC one transaction: an
// flock on the machine directory itself. Nothing planted in the directory (a
// directory, FIFO, link or device under any name) can stand in for it or keep
// it from being taken; only another run that holds it can.
#pragma once

#include <string>

namespace host {

// How long a run waits for the lock: far longer than any queue of honest
// runs takes, each of which holds it only while it computes and stores.
constexpr int lock_wait_seconds = 10;

// Opens the machine directory for the run, once: every later lookup in it,
// and the lock, go through that descriptor. 0, or why it cannot be opened.
int open_machine_directory(const std::string& directory);
// Takes the lock, waiting at most lock_wait_seconds for a run that holds it:
// 0 once it is held, else why not (EWOULDBLOCK: held by another run all that
// time; or why the directory could not be opened or locked).
int lock_machine_directory(const std::string& directory);
// Lets the next run take it.
void unlock_machine_directory();
// The machine directory as opened for the lock, for lookups in it; -1 before that.
int machine_directory_descriptor();
// Who holds the lock, for a refusal: "another run", or, when the holder is
// another user's process (or the directory is not ours and the holder cannot
// be seen), a run of that user.
std::string lock_holder();
// Closes the directory, lock and all (a new machine, for tests).
void forget_machine_directory();

}  // namespace host
