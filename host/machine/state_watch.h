// A watch on the machine directory (inotify), for runs that wait: the wait
// watches it beside its input, so that a pass learns at no cost of its own
// whether another run may have changed the state meanwhile.
#pragma once

namespace host {

// Sets up the watch on the machine directory as opened (a descriptor), unless
// it is there: a directory put at its path later is not watched. It must
// begin while the run holds the lock, so that no change can come between
// what the run knows and the watch.
void watch_machine_directory(int directory);
// The watch's descriptor, readable once something changed; -1 without a watch.
int machine_watch_descriptor();
// Takes the changes the watch has seen, so that it waits for the next.
void take_watched_changes();
// Ends the watch (a new machine, for tests).
void forget_machine_watch();

}  // namespace host
