#include "terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "../system/write_all.h"
#include "bytes_to_keys.h"
#include "terminal.h"

namespace host {

struct TerminalKeys {
    int descriptor = -1;
    KeyDecoder* decoder = nullptr;
    bool key_held = false;  // a decoded key waits in `held`
    uint16_t held = 0;
};

namespace {

// How long a lone ESC waits for the rest of a sequence.
constexpr int escape_wait_milliseconds = 25;
// How long the terminal has to tell where its cursor is: a terminal nearby
// answers at once, one over a slow network within this.
constexpr auto position_answer_wait = std::chrono::milliseconds(200);

TerminalKeys run_terminal;

// The next decoded key that a US keyboard has, without waiting for input
// that has not come; false when there is none yet.
bool take_decoded(TerminalKeys& terminal, bool force) {
    return terminal.key_held = terminal.key_held || next_key_word(*terminal.decoder, force, terminal.held);
}

// Whether the decoder holds the start of a sequence (a lone ESC) that no key has come of yet.
bool sequence_partial(const TerminalKeys& terminal) { return key_bytes_held(*terminal.decoder); }

// Whether nothing more comes within the wait for the rest of a sequence.
bool nothing_follows(const TerminalKeys& terminal) {
    pollfd ready = {terminal.descriptor, POLLIN, 0};
    return ::poll(&ready, 1, escape_wait_milliseconds) == 0;
}

// Reads what the terminal has sent, as much as the decoder has room for; false at its end.
bool read_more(TerminalKeys& terminal, int timeout_milliseconds) {
    pollfd ready = {terminal.descriptor, POLLIN, 0};
    const int answer = ::poll(&ready, 1, timeout_milliseconds);
    if (answer <= 0) return answer == 0 || errno == EINTR;
    char bytes[256];
    size_t room = key_decoder_room(*terminal.decoder);
    if (room > sizeof bytes) room = sizeof bytes;
    if (room == 0) return true;  // the decoder takes no more before a key is taken out
    const ssize_t count = ::read(terminal.descriptor, bytes, room);
    if (count < 0) return errno == EINTR || errno == EAGAIN;
    if (count == 0) return false;
    push_key_bytes(*terminal.decoder, bytes, size_t(count));
    return true;
}

}  // namespace

TerminalKeys* terminal_keys() {
    static const int descriptor = raw_input();
    if (descriptor < 0) return nullptr;
    if (!run_terminal.decoder) {
        run_terminal.descriptor = descriptor;
        run_terminal.decoder = new_key_decoder(std::getenv("TERM"));
        if (!run_terminal.decoder) return nullptr;
    }
    return &run_terminal;
}

bool read_terminal_key(TerminalKeys& terminal, uint16_t& word) {
    while (!terminal.key_held) {
        if (take_decoded(terminal, false)) break;
        // A partial sequence (a lone ESC) stands for itself once the wait is
        // over, or at once when it fills the decoder.
        if (key_decoder_room(*terminal.decoder) == 0 || (sequence_partial(terminal) && nothing_follows(terminal))) {
            if (take_decoded(terminal, true)) break;
            continue;
        }
        if (!read_more(terminal, -1)) return false;
    }
    terminal.key_held = false;
    word = terminal.held;
    return true;
}

bool terminal_key_ready(TerminalKeys& terminal, uint16_t& word) {
    bool ready = take_decoded(terminal, false) || (read_more(terminal, 0) && take_decoded(terminal, false));
    // A partial sequence (a lone ESC) that nothing follows within the wait
    // stands for itself, as for read_terminal_key; else a polling loop never saw it.
    if (!ready && sequence_partial(terminal) && nothing_follows(terminal)) ready = take_decoded(terminal, true);
    word = terminal.held;
    return ready;
}

bool terminal_cursor_position(TerminalKeys& terminal, int output, int& row, int& column) {
    expect_position_report(*terminal.decoder);
    if (!write_all(output, "\x1b[6n", 4)) return false;
    const auto deadline = std::chrono::steady_clock::now() + position_answer_wait;
    for (;;) {
        int answered_row, answered_column;
        if (take_position_report(*terminal.decoder, answered_row, answered_column)) {
            row = answered_row - 1;
            column = answered_column - 1;
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || key_decoder_room(*terminal.decoder) == 0) return false;
        if (!read_more(terminal, int(left.count()) + 1)) return false;
    }
}

int terminal_key_descriptor(const TerminalKeys& terminal) { return terminal.descriptor; }

}  // namespace host
