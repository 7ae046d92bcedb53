// The keyboard services: INT 16h reads the type-ahead buffer first, then the
// terminal; DOS console input reads standard input: a terminal as INT 16h
// does (the buffer first), a file or pipe byte by byte. A read that no key can ever answer
// ends the run as Ctrl-C would.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "keyboard_bios.h"

#include "../../common/services.h"
#include "../machine/machine_state.h"
#include "../system/run_wide.h"
#include "../devices/keyboard.h"
#include "polling.h"
#include "video_bios.h"
#include "../terminal/terminal_keys.h"

namespace {

constexpr uint8_t ctrl_c = 0x03;

// The type-ahead buffer lies in the BIOS data area.
pc::DataArea& data_area() { return host::machine_state().bda; }

// The next buffered word that INT 16h 00h returns, dropping those it skips.
bool take_standard_word(uint16_t& word, bool keep) {
    pc::DataArea& area = data_area();
    for (;;) {
        pc::DataArea after = area;
        uint16_t stored;
        const bool found = pc::keyboard_take(after, stored) && pc::standard_key_word(stored, word);
        if (found && keep) return true;
        area = after;
        if (found || pc::keyboard_count(area) == 0) return found;
    }
}

// Whether a key that INT 16h 00h gives waits at the terminal; those it
// skips are taken out on the way.
bool standard_terminal_key_ready(host::TerminalKeys& terminal) {
    uint16_t stored, standard;
    while (host::terminal_key_ready(terminal, stored)) {
        if (pc::standard_key_word(stored, standard)) return true;
        host::read_terminal_key(terminal, stored);
    }
    return false;
}

// A terminal's next key as INT 16h 00h gives it; false when the terminal is closed.
bool read_standard_terminal_key(host::TerminalKeys& terminal, uint16_t& word) {
    for (;;) {
        uint16_t stored;
        if (!host::read_terminal_key(terminal, stored)) return false;
        if (pc::standard_key_word(stored, word)) return true;
    }
}

// Waits for the next key that INT 16h 00h gives, from the type-ahead buffer
// first when `buffer` is asked, else from the terminal. Each pass hands the
// PC back while it sleeps, so that keys typed ahead meanwhile (batkit keys,
// from another shell) are found at the next one. False when the terminal is closed.
bool wait_for_standard_key(host::TerminalKeys& terminal, bool buffer, uint16_t& word) {
    // What the user sees is stored first: a signal while the picture stands loses none of it.
    host::hand_back_machine();
    host::draw_screen();
    for (;;) {
        if (buffer && take_standard_word(word, false)) return true;
        if (standard_terminal_key_ready(terminal)) {
            // What the run does with the key begins afresh with the latest state.
            host::hand_back_machine();
            return read_standard_terminal_key(terminal, word);
        }
        if (!host::sleep_until_next_pass(host::terminal_key_descriptor(terminal))) return false;
    }
}

// Standard input's terminal, when it is one; a file or pipe is read byte by byte.
host::TerminalKeys* standard_input_terminal() {
    static const bool terminal = ::isatty(STDIN_FILENO);
    return terminal ? host::terminal_keys() : nullptr;
}

// DOS console input held back: the second half of an extended key, a byte
// of a file or pipe read ahead by 0Bh.
struct HeldInput {
    bool scan_code_held = false;
    uint8_t held_scan_code = 0;
    bool byte_held = false;
    uint8_t held_byte = 0;
};
host::RunWide<HeldInput> held;

uint8_t console_byte() {
    if (held->scan_code_held) {
        held->scan_code_held = false;
        return held->held_scan_code;
    }
    if (host::TerminalKeys* terminal = standard_input_terminal()) {
        // DOS's console reads the keyboard as INT 16h does: keys typed ahead first.
        uint16_t word;
        if (!wait_for_standard_key(*terminal, true, word)) dos::end_by_break();
        if (uint8_t(word) == 0) {
            held->held_scan_code = uint8_t(word >> 8);
            held->scan_code_held = true;
        }
        return uint8_t(word);
    }
    if (held->byte_held) {
        held->byte_held = false;
        return held->held_byte;
    }
    // A pipe may keep the run waiting.
    host::hand_back_machine();
    for (;;) {
        uint8_t byte;
        const ssize_t count = ::read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && errno == EINTR) continue;
        dos::end_by_break();
    }
}

}  // namespace

bool host::type_ahead(uint16_t word) { return pc::keyboard_store(data_area(), word); }

namespace bios {

uint16_t read_key() {
    uint16_t word;
    if (take_standard_word(word, false)) return word;
    host::TerminalKeys* terminal = host::terminal_keys();
    if (!terminal || !wait_for_standard_key(*terminal, true, word)) dos::end_by_break();
    return word;
}

bool key_waiting() {
    uint16_t word;
    if (take_standard_word(word, true)) return true;
    host::draw_screen();
    host::TerminalKeys* terminal = host::terminal_keys();
    return terminal && standard_terminal_key_ready(*terminal);
}

}  // namespace bios

namespace dos {

uint8_t read_char_unchecked() { return console_byte(); }

uint8_t read_char_checked() {
    const bool second_half = held->scan_code_held;
    const uint8_t byte = console_byte();
    if (byte == ctrl_c && !second_half) end_by_break();
    return byte;
}

bool char_waiting() {
    if (held->scan_code_held || held->byte_held) return true;
    host::TerminalKeys* terminal = standard_input_terminal();
    uint16_t word;
    // DOS's console reads the keyboard as INT 16h does: keys typed ahead first.
    if (terminal && take_standard_word(word, true)) return true;
    // Nothing came while the polling loop slept: no need to look again.
    if (host::input_idle_since_pass()) return false;
    if (terminal) return standard_terminal_key_ready(*terminal);
    pollfd ready = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return false;
    held->byte_held = ::read(STDIN_FILENO, &held->held_byte, 1) == 1;
    return held->byte_held;
}

}  // namespace dos
