// Standard output and refusals, the end of a run, and the signals that end
// it early.
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>

#include "../../common/frame.h"
#include "../../common/services.h"
#include "polling.h"
#include "start_up.h"
#include "../machine/machine_state.h"
#include "video_bios.h"
#include "../terminal/rewritten_line.h"
#include "../terminal/terminal.h"
#include "../system/diagnostic_line.h"
#include "../system/write_all.h"

namespace {

// Standard output is gathered here and written in large pieces. The signal
// handler writes what is pending, so the indexes are what it may read.
char output[1 << 16];
volatile sig_atomic_t output_begin = 0, output_end = 0;
volatile sig_atomic_t output_failed = 0;

// A line rewritten in place on a terminal, cut at its width, asked at each
// carriage return (the terminal may have been resized meanwhile).
host::RewrittenLine rewritten_line;
int output_columns = 0;

bool output_to_terminal() {
    static const bool terminal = ::isatty(STDOUT_FILENO);
    return terminal;
}

bool keep_on_terminal(uint8_t byte) {
    if (byte == '\r') {
        winsize size = {};
        output_columns = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    }
    return host::fits_terminal_line(rewritten_line, byte, output_columns);
}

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

// Whether the pending bytes go out without a wait: standard output has room
// (a pipe has a free page, which takes a write of up to PIPE_BUF bytes whole;
// a terminal not stopped with Ctrl-S; a file).
bool written_at_once() {
    if (output_end - output_begin > PIPE_BUF) return false;
    pollfd standard_output = {STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&standard_output, 1, 0) == 1 && standard_output.revents == POLLOUT;
}

// A write that may block (a pipe whose reader paused, a terminal stopped with
// Ctrl-S) ends the run's transaction with the PC first, so that other runs
// use the PC meanwhile.
void hand_back_and_write_pending() {
    if (output_begin < output_end && !written_at_once()) host::hand_back_machine_for_output();
    write_pending();
}

// Signals that end a run as the shell expects: the pending output written, the
// terminal put back, then the run ends by the same signal, so that the shell
// sees it (status 128 + n) and a script stops, as Ctrl-C stops DOS's batch.
// These are all the signals whose default ends a process, but for the faults.
constexpr int ending_signals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT};
// A fault (or one sent as if it were) puts the terminal back and then has
// the action it had before: the default's core dump, or a sanitizer's report.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
struct sigaction before_faults[std::size(fault_signals)];

void unblock(int signal_number) {
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
}

[[noreturn]] void end_by_signal(int signal_number) {
    write_pending();
    host::restore_terminal();
    ::signal(signal_number, SIG_DFL);
    unblock(signal_number);
    ::raise(signal_number);
    ::_exit(128 + signal_number);
}

void end_by_fault(int signal_number, siginfo_t* info, void*) {
    host::restore_terminal();
    for (size_t i = 0; i < std::size(fault_signals); ++i)
        if (fault_signals[i] == signal_number) sigaction(signal_number, &before_faults[i], nullptr);
    // Sent by kill or raise (abort): raised again; a real fault happens again
    // as the handler returns to the instruction.
    if (info->si_code <= 0) {
        unblock(signal_number);
        ::raise(signal_number);
    }
}

// Sets the handler, one call a signal; a run started with the signal
// ignored (SIGINT in the background) keeps it ignored, as the shell intends.
// The signals are blocked meanwhile, so that none comes to a handler set
// only for the moment.
void handle_unless_ignored(int signal_number, const struct sigaction& action, struct sigaction& inherited) {
    if (sigaction(signal_number, &action, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
        sigaction(signal_number, &inherited, nullptr);
}

}  // namespace

void host::install_break_handling() {
    sigset_t during_handler;
    sigemptyset(&during_handler);
    for (const int other : ending_signals) sigaddset(&during_handler, other);
    for (const int other : {SIGTSTP, SIGCONT}) sigaddset(&during_handler, other);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &during_handler, &before);
    struct sigaction ending = {};
    ending.sa_handler = end_by_signal;
    ending.sa_mask = during_handler;
    struct sigaction inherited;
    for (const int signal_number : ending_signals) handle_unless_ignored(signal_number, ending, inherited);
    struct sigaction fault = {};
    fault.sa_sigaction = end_by_fault;
    fault.sa_flags = SA_SIGINFO;
    fault.sa_mask = during_handler;
    for (size_t i = 0; i < std::size(fault_signals); ++i) handle_unless_ignored(fault_signals[i], fault, before_faults[i]);
    // A closed pipe or a file size limit is a failed write, like a full disk.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void host::leave_break_handling() {
    for (const int signal_number : ending_signals) {
        struct sigaction current;
        if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == end_by_signal)
            signal(signal_number, SIG_DFL);
    }
    for (size_t i = 0; i < std::size(fault_signals); ++i) {
        struct sigaction current;
        if (sigaction(fault_signals[i], nullptr, &current) == 0 && current.sa_sigaction == end_by_fault)
            sigaction(fault_signals[i], &before_faults[i], nullptr);
    }
    leave_terminal_signals();
}

namespace dos {

void write_standard_output(Text bytes) {
    const bool terminal = output_to_terminal();
    for (int i = 0; i < bytes.length && !output_failed;) {
        if (output_end == sig_atomic_t(sizeof output)) hand_back_and_write_pending();
        const int room = int(sizeof output) - int(output_end);
        const int piece = bytes.length - i < room ? bytes.length - i : room;
        int kept = 0;
        for (int k = 0; k < piece; ++k)
            if (!terminal || keep_on_terminal(uint8_t(bytes[i + k]))) output[output_end + kept++] = bytes[i + k];
        output_end = output_end + kept;
        i += piece;
    }
}

void flush_standard_output() { hand_back_and_write_pending(); }

bool standard_output_failed() { return output_failed; }

Text line_end() { return "\n"; }

namespace {

// A word echoed back (a refused one, a name in an outcome line) as typed,
// except that a control byte is shown as \xHH: no argument or file name may
// send an escape sequence to the terminal. The length shown.
int show_echoed(Text word, char* shown) {
    int length = 0;
    for (int i = 0; i < word.length; ++i) {
        const uint8_t c = uint8_t(word[i]);
        if (c >= 0x20 && c != 0x7F) {
            shown[length++] = char(c);
            continue;
        }
        shown[length++] = '\\';
        shown[length++] = 'x';
        shown[length++] = hex_digits[c >> 4];
        shown[length++] = hex_digits[c & 15];
    }
    return length;
}

}  // namespace

void write_echoed_word(Text word) {
    char shown[4 * 64];
    for (int i = 0; i < word.length; i += 64) {
        const int piece = word.length - i < 64 ? word.length - i : 64;
        write_standard_output({shown, show_echoed(word.from(i).first(piece), shown)});
    }
}

void write_refusal(Text line) {
    hand_back_and_write_pending();
    constexpr int longest_line = 255;
    char bytes[4 * longest_line + 1];
    int length = show_echoed(line.first(longest_line), bytes);
    bytes[length++] = '\n';
    host::write_all(STDERR_FILENO, bytes, size_t(length));
}

bool output_rewrites_in_place() {
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    return terminal;
}

bool ends_directory_part(char c) { return c == '\\' || c == ':' || c == '/'; }

// The state is stored before the output and the screen are written, which
// may block; a change that cannot be stored is a failure, said after them.
void terminate(int exit_code) {
    const bool kept = host::end_machine_use();
    write_pending();
    host::finish_screen();
    if (!kept) {
        host::report_unstored_change();
        exit_code = exit_refused;
    }
    host::restore_terminal();
    std::exit(exit_code);
}

// Through the SIGINT handler, as a Ctrl-C would; a run that ignores SIGINT ends all the same.
void end_by_break() {
    const bool kept = host::end_machine_use();
    host::finish_screen();
    write_pending();
    if (!kept) host::report_unstored_change();
    ::raise(SIGINT);
    terminate(exit_broken_off);
}

}  // namespace dos

// What the run changed of the PC is dropped unstored: it stopped half-way.
void host::end_run_for_failure(const char* cause) {
    write_pending();
    host::forget_machine_state();
    host::restore_terminal();
    host::write_diagnostic_line(cause);
    std::exit(exit_refused);
}
