#include "virtual_console_locks.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "../devices/bda.h"

namespace {

constexpr unsigned console_major = 4;  // TTY_MAJOR; minors from 64 on are serial lines
constexpr unsigned last_console_minor = 63;

// The controlling terminal, which the screen is drawn on too; -1 when it is no virtual console.
int console_descriptor() {
    static const int descriptor = [] {
        const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        // /dev/tty's own number is 5,0; TIOCGDEV gives the terminal behind it.
        unsigned int device;
        if (tty >= 0 && ::ioctl(tty, TIOCGDEV, &device) == 0 && host::is_virtual_console(major(device), minor(device)))
            return tty;
        if (tty >= 0) ::close(tty);
        return -1;
    }();
    return descriptor;
}

}  // namespace

bool host::is_virtual_console(unsigned major, unsigned minor) {
    return major == console_major && minor <= last_console_minor;
}

unsigned long host::console_lock_flags(uint8_t console_flags, uint8_t bios_flags) {
    unsigned long flags = console_flags & ~(LED_CAP | LED_NUM);
    if (bios_flags & pc::bda::caps_lock) flags |= LED_CAP;
    if (bios_flags & pc::bda::num_lock) flags |= LED_NUM;
    return flags;
}

void host::follow_lock_keys(uint8_t bios_flags) {
    const int console = console_descriptor();
    char flags;
    if (console < 0 || ::ioctl(console, KDGKBLED, &flags) != 0) return;
    ::ioctl(console, KDSKBLED, console_lock_flags(uint8_t(flags), bios_flags));
}
