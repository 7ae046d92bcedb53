// DOS console input from standard input, byte by byte.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "../services.h"

namespace {

// A byte char_waiting has already taken from the input; next_byte must hand it out before reading
// more.
bool byte_held = false;
uint8_t held_byte = 0;

uint8_t next_byte() {
    if (byte_held) {
        byte_held = false;
        return held_byte;
    }
    uint8_t byte;
    while (true) {
        const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && errno == EINTR) continue;
        // End of input and read errors end the run here, as the callers have no value for "no
        // byte".
        dos::terminate(255);
    }
}

}  // namespace

namespace dos {

uint8_t read_char_unchecked() { return next_byte(); }

uint8_t read_char_checked() { return next_byte(); }

bool char_waiting() {
    if (byte_held) return true;
    pollfd ready = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return false;
    // At end of input poll also reports ready, so only a byte really read counts.
    byte_held = ::read(STDIN_FILENO, &held_byte, 1) == 1;
    return byte_held;
}

}  // namespace dos
