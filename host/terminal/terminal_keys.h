// Keys read from a terminal: raw, without echo, each key sequence decoded
// as bytes_to_keys.h says; a lone ESC is told from the start of a sequence by
// a short wait, as terminal programs do.
#pragma once

#include <cstdint>

namespace host {

// A reader of the run's terminal, set up on first use.
struct TerminalKeys;

// Standard input when it is a terminal, else the controlling terminal
// (terminal.h), raw from now on; nullptr when there is none.
TerminalKeys* terminal_keys();

// Waits for the next key a US PC keyboard could type (others are skipped)
// and gives its enhanced-keyboard buffer word; false when the terminal is closed.
bool read_terminal_key(TerminalKeys& terminal, uint16_t& word);
// Whether a key is there to be read without waiting, and its word; it stays
// for read_terminal_key.
bool terminal_key_ready(TerminalKeys& terminal, uint16_t& word);
// The descriptor the keys come from, for a wait on it.
int terminal_key_descriptor(const TerminalKeys& terminal);

// Where the terminal's cursor is (row and column from 0), asked with a
// cursor position report (ESC [ 6 n) written to `output`; false when it does
// not answer within a short wait. Keys typed meanwhile stay to be read.
bool terminal_cursor_position(TerminalKeys& terminal, int output, int& row, int& column);

}  // namespace host
