// The hexadecimal texts of port addresses, both ways.
#pragma once

#include "../common/text.h"

// The last three digits of the address: 3F8, 000; a value above FFFh loses its first digit.
ShortText<3> address_text(uint16_t value);
// The first three characters as hexadecimal digits, most significant first;
// the caller has checked that they are digits.
uint16_t hex_text_value(Text digits);
