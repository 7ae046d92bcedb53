/*
 * Formats values as hexadecimal digits and reads three digits back. The shorter texts are cut from
 * the four-digit one: 03F8h gives 3F8 and F8. digit_position returns -1 for other characters,
 * which hex_text_value does not test, so is_hex_digit must come first.
 */
#include "hex_text.h"

namespace {

int digit_position(char c) {
    for (int i = 0; i < hex_digits.length; ++i)
        if (hex_digits[i] == c) return i;
    return -1;
}

}  // namespace

ShortText<4> hex_word_text(uint16_t value) {
    ShortText<4> text;
    for (int shift = 12; shift >= 0; shift -= 4) text.append(hex_digits[value >> shift & 0xF]);
    return text;
}

ShortText<3> address_text(uint16_t value) { return hex_word_text(value).text().from(1); }

ShortText<2> hex_byte_text(uint8_t value) { return hex_word_text(value).text().from(2); }

uint16_t hex_text_value(Text digits) {
    uint16_t value = 0;
    for (int i = 0; i < 3 && i < digits.length; ++i) value = uint16_t(value << 4 | digit_position(digits[i]));
    return value;
}

bool is_hex_digit(char c) { return digit_position(c) >= 0; }
