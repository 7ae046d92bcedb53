// Bytes from a terminal turned into the keys they stand for. The sequences
// the terminal's terminfo entry describes are read first (terminfo_keys.h),
// so that rxvt's ESC [ a is Shift+Up rather than nothing; what no entry
// names goes on, through the key sequence guard, to libtermkey, which reads
// xterm's modifier parameters, CSI u, modifyOtherKeys, ESC before a key
// for Alt, control bytes and characters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct KeyDecoder;

// For the terminal TERM names; with none, or one terminfo does not know,
// the ANSI sequences alone. nullptr when libtermkey cannot start.
KeyDecoder* new_key_decoder(const char* term);
void delete_key_decoder(KeyDecoder* decoder);

// How many more bytes the decoder takes before keys are taken out of it.
size_t key_decoder_room(const KeyDecoder& decoder);
void push_key_bytes(KeyDecoder& decoder, const char* bytes, size_t count);
// Whether it holds bytes that no key has come of yet (a lone ESC, a
// sequence cut short).
bool key_bytes_held(const KeyDecoder& decoder);

// The next key a US PC keyboard could type (others are skipped), as its
// enhanced-keyboard buffer word; false when none is whole yet. With `force`
// (the wait for the rest of a sequence is over) what is held stands for
// itself: a lone ESC is the Esc key.
bool next_key_word(KeyDecoder& decoder, bool force, uint16_t& word);

// The terminal was asked where its cursor is: its answer (CSI row ; column
// R), wherever it comes among the keys, is no key.
void expect_position_report(KeyDecoder& decoder);
// The answer, taken out of the bytes, once it has come whole (rows and
// columns from 1, as the terminal counts them).
bool take_position_report(KeyDecoder& decoder, int& row, int& column);

}  // namespace host
