#include "state_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace host {
namespace {

int watch_descriptor = -1;

// Whatever can put another file in the state's place or change it.
constexpr uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                    IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

void watch_machine_directory(const std::string& directory) {
    if (watch_descriptor >= 0) return;
    watch_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_descriptor >= 0 && ::inotify_add_watch(watch_descriptor, directory.c_str(), watched_events) < 0)
        forget_machine_watch();
}

int machine_watch_descriptor() { return watch_descriptor; }

void take_watched_changes() {
    alignas(inotify_event) char events[4096];
    while (watch_descriptor >= 0 && ::read(watch_descriptor, events, sizeof events) > 0) {
    }
}

void forget_machine_watch() {
    if (watch_descriptor >= 0) ::close(watch_descriptor);
    watch_descriptor = -1;
}

}  // namespace host
