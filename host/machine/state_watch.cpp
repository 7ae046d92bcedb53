#include "state_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace host {
namespace {

int watch_descriptor = -1;

// Whatever can put another file in the state's place or change it.
constexpr uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

// inotify takes a path only: the descriptor's name in /proc, a link to the directory itself.
void watch_machine_directory(int directory) {
    if (watch_descriptor >= 0 || directory < 0) return;
    watch_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::string opened = "/proc/self/fd/" + std::to_string(directory);
    if (watch_descriptor >= 0 && ::inotify_add_watch(watch_descriptor, opened.c_str(), watched_events) < 0)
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
