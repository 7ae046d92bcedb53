#include "terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "key_decoding.h"
#include "key_sequence_guard.h"
#include "terminal.h"

namespace host {

struct TerminalKeys {
    int descriptor = -1;
    TermKey* decoder = nullptr;
    KeySequenceGuard guard;
    bool key_held = false;  // a decoded key waits in `held`
    uint16_t held = 0;
};

namespace {

// How long a lone ESC waits for the rest of a sequence.
constexpr int escape_wait_milliseconds = 25;

TerminalKeys run_terminal;

// The next decoded key that a US keyboard has, without waiting for input
// that has not come; false when there is none yet.
bool take_decoded(TerminalKeys& terminal, bool force) {
    for (;;) {
        // Cleared, since the library leaves the fields a key does not use as they were.
        TermKeyKey key = {};
        const TermKeyResult result =
            force ? termkey_getkey_force(terminal.decoder, &key) : termkey_getkey(terminal.decoder, &key);
        if (result != TERMKEY_RES_KEY) return false;
        if (bios_word_for_key(key, terminal.held)) return terminal.key_held = true;
    }
}

// Whether the decoder holds the start of a sequence (a lone ESC) that no key has come of yet.
bool sequence_partial(const TerminalKeys& terminal) {
    return termkey_get_buffer_remaining(terminal.decoder) < termkey_get_buffer_size(terminal.decoder);
}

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
    size_t room = termkey_get_buffer_remaining(terminal.decoder);
    if (room > sizeof bytes) room = sizeof bytes;
    if (room == 0) return true;  // the decoder takes no more before a key is taken out
    const ssize_t count = ::read(terminal.descriptor, bytes, room);
    if (count < 0) return errno == EINTR || errno == EAGAIN;
    if (count == 0) return false;
    termkey_push_bytes(terminal.decoder, bytes, guard_key_bytes(terminal.guard, bytes, size_t(count)));
    return true;
}

}  // namespace

TerminalKeys* terminal_keys() {
    static const int descriptor = raw_input();
    if (descriptor < 0) return nullptr;
    if (!run_terminal.decoder) {
        run_terminal.descriptor = descriptor;
        // The bytes are read here and pushed to the decoder. Without a TERM
        // (unibilium would fail an assertion) the decoder knows the ANSI sequences alone.
        const char* const term = std::getenv("TERM");
        run_terminal.decoder = termkey_new_abstract(term && *term ? term : "dumb", TERMKEY_FLAG_NOTERMIOS);
        if (!run_terminal.decoder) return nullptr;
        termkey_set_waittime(run_terminal.decoder, escape_wait_milliseconds);
    }
    return &run_terminal;
}

bool read_terminal_key(TerminalKeys& terminal, uint16_t& word) {
    while (!terminal.key_held) {
        if (take_decoded(terminal, false)) break;
        // A partial sequence (a lone ESC) stands for itself once the wait is
        // over, or at once when it fills the decoder's buffer.
        if (termkey_get_buffer_remaining(terminal.decoder) == 0 ||
            (sequence_partial(terminal) && nothing_follows(terminal))) {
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
    bool ready = terminal.key_held || take_decoded(terminal, false) ||
                 (read_more(terminal, 0) && take_decoded(terminal, false));
    // A partial sequence (a lone ESC) that nothing follows within the wait
    // stands for itself, as for read_terminal_key; else a polling loop never saw it.
    if (!ready && sequence_partial(terminal) && nothing_follows(terminal)) ready = take_decoded(terminal, true);
    word = terminal.held;
    return ready;
}

int terminal_key_descriptor(const TerminalKeys& terminal) { return terminal.descriptor; }

}  // namespace host
