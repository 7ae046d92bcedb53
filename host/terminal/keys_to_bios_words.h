// Keys in libtermkey's form (as it decodes them, or as the terminfo
// sequences and the front panel's key names give them) turned into the
// words the BIOS of a US PC keyboard stores in its buffer.
#pragma once

#include <termkey.h>

#include <cstdint>

namespace host {

// The enhanced keyboard's buffer word for a key (scan code high, character
// low); false for a key that a US PC keyboard cannot type.
bool bios_word_for_key(const TermKeyKey& key, uint16_t& word);

// The US keyboard's scan code of a printable character, 0 for none.
uint8_t scan_code_of_character(char c);
// The character the same key types with Shift (the character itself for none).
char shifted_character(char c);

}  // namespace host
