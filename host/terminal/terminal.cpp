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
    static const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return tty;
}

void apply(const termios& settings) {
    // Blocked, SIGTTOU cannot stop the run if it was moved to the background meanwhile.
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &stop, &previous);
    ::tcsetattr(changed_terminal, TCSANOW, &settings);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The terminal's settings, for a change that apply() then makes; false when
// there is no terminal or the run is not the foreground job (from the
// background the terminal would stop the run with SIGTTOU). The settings
// are saved before the run's first change.
bool settings_to_change(termios& settings) {
    const int terminal = changed_terminal >= 0 ? int(changed_terminal) : terminal_descriptor();
    if (terminal < 0 || ::tcgetpgrp(terminal) != ::getpgrp() || ::tcgetattr(terminal, &settings) != 0) return false;
    if (changed_terminal < 0) {
        saved = settings;
        // Saved before it is marked changed, for a signal handler that puts it back.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        changed_terminal = terminal;
    }
    return true;
}

}  // namespace

void host::stop_echo() {
    termios settings;
    if (!settings_to_change(settings) || !(settings.c_lflag & ECHO)) return;
    settings.c_lflag &= ~tcflag_t(ECHO);
    apply(settings);
}

int host::raw_input() {
    termios settings;
    if (!settings_to_change(settings)) return -1;
    settings.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    settings.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    apply(settings);
    return changed_terminal;
}

void host::restore_terminal() {
    if (changed_terminal >= 0) apply(saved);
}
