#include "terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "../system/write_all.h"

namespace {

// What the run made of the terminal, each more than the one before.
enum Mode : sig_atomic_t { unchanged, echo_off, raw };

// The terminal as it was before the run first changed it; descriptor -1 until then.
volatile sig_atomic_t changed_terminal = -1;
volatile sig_atomic_t mode = unchanged;
termios saved;

// The drawing's bytes for the signal handlers.
volatile sig_atomic_t drawing_descriptor = -1;
char leaving[1024];
volatile sig_atomic_t leaving_length = 0;
char returning[1 << 16];
volatile sig_atomic_t returning_length = 0;
volatile sig_atomic_t continued = 0;

bool job_control_taken = false;

// The signals whose handlers read what the run keeps here.
sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGTTOU, SIGTSTP, SIGCONT}) sigaddset(&set, s);
    return set;
}

// The settings that give a mode, from the settings as they are.
termios with_mode(termios settings, sig_atomic_t wanted) {
    if (wanted >= echo_off) settings.c_lflag &= ~tcflag_t(ECHO);
    if (wanted >= raw) {
        settings.c_lflag &= ~tcflag_t(ICANON | ISIG | IEXTEN);
        settings.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
    }
    return settings;
}

bool same_settings(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

bool foreground(int terminal) { return ::tcgetpgrp(terminal) == ::getpgrp(); }

// A run whose output goes elsewhere (parven 1 | less) shares the terminal
// with another program of its pipeline, which may save the terminal's
// settings while the run has them changed and put those back when it ends.
bool output_on_terminal() {
    static const bool on_terminal = ::isatty(STDOUT_FILENO);
    return on_terminal;
}

// Standard input when it is a terminal, else the controlling terminal; -1 for none.
int terminal_descriptor() {
    if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
    static const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return tty;
}

void write_kept(const char* bytes, sig_atomic_t length) {
    if (drawing_descriptor >= 0 && length > 0) host::write_all(drawing_descriptor, bytes, size_t(length));
}

// SIGTSTP: the terminal as the user had it, then the stop itself.
void stop_by_signal(int signal_number) {
    const int saved_errno = errno;
    host::restore_terminal();
    struct sigaction stop = {}, ours;
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signal_number, &stop, &ours);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal_number);
    // Going on (SIGCONT has taken the terminal again); the next stop is ours again.
    sigaction(signal_number, &ours, nullptr);
    errno = saved_errno;
}

// SIGCONT: in the foreground, the run's settings again and the picture
// redrawn; in the background nothing, until the next SIGCONT brings it forward.
void go_on_by_signal(int) {
    const int saved_errno = errno;
    continued = 1;
    const int terminal = changed_terminal;
    if (terminal >= 0 && foreground(terminal)) {
        termios current;
        if (mode != unchanged && ::tcgetattr(terminal, &current) == 0)
            ::tcsetattr(terminal, TCSANOW, &(current = with_mode(current, mode)));
        write_kept(returning, returning_length);
    }
    errno = saved_errno;
}

void take_job_control() {
    if (job_control_taken) return;
    job_control_taken = true;
    const auto take = [](int signal_number, void (*handler)(int)) {
        // A stop the run was started without (SIGTSTP ignored) stays so.
        struct sigaction inherited;
        if (sigaction(signal_number, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) return;
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_mask = handled_signals();
        sigaction(signal_number, &action, nullptr);
    };
    take(SIGTSTP, stop_by_signal);
    take(SIGCONT, go_on_by_signal);
}

// Changes the terminal to a mode; the settings are saved before the run's
// first change. Nothing without a terminal or from the background, where the
// terminal would stop the run with SIGTTOU; nothing but the descriptor when
// standard output is not the terminal.
int take_terminal(Mode wanted) {
    const int terminal = changed_terminal >= 0 ? int(changed_terminal) : terminal_descriptor();
    termios current;
    if (terminal < 0 || !foreground(terminal) || ::tcgetattr(terminal, &current) != 0) return -1;
    if (!output_on_terminal()) return terminal;
    take_job_control();
    // The handlers see either the old state or the new one whole.
    const sigset_t blocked = handled_signals();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    if (changed_terminal < 0) {
        saved = current;
        // Saved before it is marked changed, for a signal handler that puts it back.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        changed_terminal = terminal;
    }
    if (wanted > mode) mode = wanted;
    const termios settings = with_mode(current, mode);
    if (!same_settings(settings, current)) ::tcsetattr(terminal, TCSANOW, &settings);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return terminal;
}

}  // namespace

void host::stop_echo() { take_terminal(echo_off); }

int host::raw_input() { return take_terminal(raw); }

bool host::terminal_taken_raw() { return mode == raw; }

void host::set_terminal_handover(int descriptor, std::string_view leave, std::string_view come_back) {
    if (!leave.empty() || !come_back.empty()) take_job_control();
    const sigset_t blocked = handled_signals();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    drawing_descriptor = descriptor;
    const auto keep = [](char* buffer, size_t room, volatile sig_atomic_t& length, std::string_view bytes) {
        const bool fits = bytes.size() <= room;
        if (fits && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
        length = fits ? sig_atomic_t(bytes.size()) : 0;
    };
    keep(leaving, sizeof leaving, leaving_length, leave);
    keep(returning, sizeof returning, returning_length, come_back);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool host::take_terminal_continued() {
    const bool was = continued;
    continued = 0;
    return was;
}

void host::restore_terminal() {
    // From the background the terminal is the foreground job's (and the run's
    // settings were put back when it was stopped).
    const int terminal = changed_terminal >= 0 ? int(changed_terminal) : int(drawing_descriptor);
    if (terminal < 0 || !foreground(terminal)) return;
    write_kept(leaving, leaving_length);
    if (changed_terminal >= 0) ::tcsetattr(terminal, TCSANOW, &saved);
}

void host::leave_terminal_signals() {
    if (!job_control_taken) return;
    for (const int signal_number : {SIGTSTP, SIGCONT}) {
        struct sigaction current;
        if (sigaction(signal_number, nullptr, &current) == 0 &&
            (current.sa_handler == stop_by_signal || current.sa_handler == go_on_by_signal))
            signal(signal_number, SIG_DFL);
    }
}
