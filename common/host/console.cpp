// Start of a run, standard output, break handling and the end of a run.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "../frame.h"
#include "../services.h"
#include "host.h"
#include "screen_device.h"
#include "terminal_keys.h"

namespace {

std::string tail;

// Standard output is gathered here and written in large pieces. The break
// handler writes what is pending, so the indexes are what it may read.
char output[1 << 16];
volatile sig_atomic_t output_begin = 0, output_end = 0;
bool output_failed = false;

void write_pending() {
    while (!output_failed && output_begin < output_end) {
        const ssize_t written = ::write(STDOUT_FILENO, output + output_begin, size_t(output_end - output_begin));
        if (written > 0)
            output_begin = output_begin + sig_atomic_t(written);
        else if (written < 0 && errno != EINTR)
            output_failed = true;
    }
    output_begin = 0;
    output_end = 0;
}

void on_break(int) {
    write_pending();
    host::restore_key_terminals();
    ::_exit(exit_broken_off);
}

}  // namespace

void host::set_command_tail(int argc, char** argv) {
    tail.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
}

void host::install_break_handling() {
    // A run started in the background with SIGINT ignored keeps it ignored,
    // as the shell intends.
    struct sigaction inherited;
    if (sigaction(SIGINT, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
        struct sigaction action = {};
        action.sa_handler = on_break;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

namespace dos {

Text command_tail() { return {tail.data(), int(tail.size())}; }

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

bool ends_directory_part(char c) { return c == '\\' || c == ':' || c == '/'; }

void terminate(int exit_code) {
    write_pending();
    std::exit(exit_code);
}

// Through the SIGINT handler, as a Ctrl-C would; a run that ignores SIGINT ends all the same.
void end_by_break() {
    host::draw_screen();
    ::raise(SIGINT);
    terminate(exit_broken_off);
}

}  // namespace dos
