// Hexadecimal texts of port addresses and register values.
#pragma once

#include "../common/text.h"

// Exactly four upper-case digits, leading zeros kept: 03F8.
ShortText<4> hex_word_text(uint16_t value);
// The last three digits of hex_word_text: 3F8, 000; a value above FFFh loses its first digit.
ShortText<3> address_text(uint16_t value);
// The last two digits of hex_word_text: a register's value.
ShortText<2> hex_byte_text(uint8_t value);
// The first three characters as upper-case hexadecimal digits, most significant
// first; the caller has checked that they are digits.
uint16_t hex_text_value(Text digits);
// Whether c is one of the upper-case hexadecimal digits.
bool is_hex_digit(char c);
