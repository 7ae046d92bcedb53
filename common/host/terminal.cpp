#include "terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace {

// The terminal as it was before the run first changed it; descriptor -1 until then.
volatile sig_atomic_t changed_terminal = -1;
termios saved;

// Standard input when it is a terminal, else the controlling terminal; -1 for none.
int terminal_descriptor() {
    if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
    static int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return tty;
}

// Settings are changed only by the foreground job: from the background the
// terminal would stop the run with SIGTTOU.
bool owned(int terminal) { return terminal >= 0 && ::tcgetpgrp(terminal) == ::getpgrp(); }

void change(termios settings) {
    // Blocked, SIGTTOU cannot stop the run if it was moved to the background meanwhile.
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &stop, &previous);
    ::tcsetattr(changed_terminal, TCSANOW, &settings);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void host::stop_echo() {
    const int terminal = changed_terminal >= 0 ? changed_terminal : terminal_descriptor();
    termios settings;
    if (!owned(terminal) || ::tcgetattr(terminal, &settings) != 0 || !(settings.c_lflag & ECHO)) return;
    if (changed_terminal < 0) {
        saved = settings;
        // Saved before it is marked changed, for a signal handler that puts it back.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        changed_terminal = terminal;
    }
    settings.c_lflag &= ~tcflag_t(ECHO);
    change(settings);
}

void host::restore_terminal() {
    if (changed_terminal >= 0) change(saved);
}
