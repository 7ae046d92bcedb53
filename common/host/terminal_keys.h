// Keys read from a terminal: raw, without echo, each key sequence decoded
// by libtermkey from the terminal's terminfo entry; a lone ESC is told from
// the start of a sequence by a short wait, as terminal programs do.
#pragma once

#include <cstdint>

namespace host {

// A reader of one terminal, opened on first use.
struct TerminalKeys;

// The controlling terminal (/dev/tty), or standard input when that is a
// terminal; nullptr when there is none.
TerminalKeys* controlling_terminal_keys();
TerminalKeys* standard_input_keys();

// Waits for the next key a US PC keyboard could type (others are skipped)
// and gives its enhanced-keyboard buffer word; false when the terminal is closed.
bool read_terminal_key(TerminalKeys& terminal, uint16_t& word);
// Whether a key is there to be read without waiting.
bool terminal_key_ready(TerminalKeys& terminal);

// Puts back the settings of every terminal changed for reading keys. Safe in
// a signal handler.
void restore_key_terminals();

}  // namespace host
