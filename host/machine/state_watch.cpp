#include "state_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "../system/run_wide.h"

namespace host {
namespace {

RunWide<KeptDescriptor> watch_descriptor(close_kept_descriptor);

// Whatever can put another file in the state's place or change it.
constexpr uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

// inotify takes a path only: the descriptor's name in /proc, a link to the directory itself.
void watch_machine_directory(int directory) {
    if (watch_descriptor->number >= 0 || directory < 0) return;
    watch_descriptor->number = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::string opened = "/proc/self/fd/" + std::to_string(directory);
    if (watch_descriptor->number >= 0 &&
        ::inotify_add_watch(watch_descriptor->number, opened.c_str(), watched_events) < 0)
        forget_machine_watch();
}

int machine_watch_descriptor() { return watch_descriptor->number; }

void take_watched_changes() {
    alignas(inotify_event) char events[4096];
    while (watch_descriptor->number >= 0 && ::read(watch_descriptor->number, events, sizeof events) > 0) {
    }
}

void forget_machine_watch() { watch_descriptor.forget(); }

}  // namespace host
