// Standard output and refusals, the end of a run, and the signals that end
// it early.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "../../common/frame.h"
#include "../../common/services.h"
#include "start_up.h"
#include "../machine/machine_state.h"
#include "video_bios.h"
#include "../terminal/terminal.h"
#include "../write_all.h"

namespace {

// Standard output is gathered here and written in large pieces. The signal
// handler writes what is pending, so the indexes are what it may read.
char output[1 << 16];
volatile sig_atomic_t output_begin = 0, output_end = 0;
volatile sig_atomic_t output_failed = 0;

// Writes all of the bytes, or stops at the first failure.
// The buffer is emptied before the write, so that a signal that ends the run
// during the write does not write the same bytes again.
void write_pending() {
    const sig_atomic_t begin = output_begin, end = output_end;
    output_begin = 0;
    output_end = 0;
    if (!output_failed && begin < end && !host::write_all(STDOUT_FILENO, output + begin, size_t(end - begin)))
        output_failed = 1;
}

// Signals that end a run as the shell expects: the pending output written, the
// terminal put back, then the run ends by the same signal, so that the shell
// sees it (status 128 + n) and a script stops, as Ctrl-C stops DOS's batch.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

[[noreturn]] void end_by_signal(int signal_number) {
    write_pending();
    host::restore_terminal();
    ::signal(signal_number, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal_number);
    ::_exit(128 + signal_number);
}

}  // namespace

void host::install_break_handling() {
    for (const int signal_number : ending_signals) {
        // A run started with a signal ignored (SIGINT in the background) keeps it ignored, as the shell intends.
        struct sigaction inherited;
        if (sigaction(signal_number, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = end_by_signal;
        sigemptyset(&action.sa_mask);
        for (const int other : ending_signals) sigaddset(&action.sa_mask, other);
        sigaction(signal_number, &action, nullptr);
    }
    // A closed pipe or a file size limit is a failed write, like a full disk.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

void host::leave_break_handling() {
    for (const int signal_number : ending_signals) {
        struct sigaction current;
        if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == end_by_signal)
            signal(signal_number, SIG_DFL);
    }
}

namespace dos {

void write_standard_output(Text bytes) {
    for (int i = 0; i < bytes.length && !output_failed;) {
        if (output_end == sig_atomic_t(sizeof output)) write_pending();
        const int room = int(sizeof output) - int(output_end);
        const int piece = bytes.length - i < room ? bytes.length - i : room;
        for (int k = 0; k < piece; ++k) output[output_end + k] = bytes[i + k];
        output_end = output_end + piece;
        i += piece;
    }
}

void flush_standard_output() { write_pending(); }

bool standard_output_failed() { return output_failed; }

Text line_end() { return "\n"; }

void write_refusal(Text line) {
    write_pending();
    char bytes[256];
    const int length = line.length < int(sizeof bytes) - 1 ? line.length : int(sizeof bytes) - 1;
    for (int i = 0; i < length; ++i) bytes[i] = line[i];
    bytes[length] = '\n';
    host::write_all(STDERR_FILENO, bytes, size_t(length + 1));
}

bool ends_directory_part(char c) { return c == '\\' || c == ':' || c == '/'; }

// A change to the emulated PC that cannot be stored is a failure, said after the output.
void terminate(int exit_code) {
    write_pending();
    if (!host::end_machine_use()) {
        host::report_unstored_change();
        exit_code = exit_refused;
    }
    host::restore_terminal();
    std::exit(exit_code);
}

// Through the SIGINT handler, as a Ctrl-C would; a run that ignores SIGINT ends all the same.
void end_by_break() {
    host::draw_screen();
    write_pending();
    if (!host::end_machine_use()) host::report_unstored_change();
    ::raise(SIGINT);
    terminate(exit_broken_off);
}

}  // namespace dos
