// ZOLMA's hexadecimal texts of a byte, the high four bits first.
#pragma once

#include "../common/text.h"

// The byte as two hexadecimal digits: 1B.
constexpr ShortText<2> hex_byte(uint8_t byte) {
    ShortText<2> digits;
    digits.append(hex_digits[byte >> 4]);
    digits.append(hex_digits[byte & 15]);
    return digits;
}
