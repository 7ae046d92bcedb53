/*
 * Converts port addresses to three hexadecimal digits for display and reads three digits back into
 * a value.
 */
#include "hex_text.h"

#include "../common/frame.h"

ShortText<3> address_text(uint16_t value) { return hex_text<3>(value); }

uint16_t hex_text_value(Text digits) {
    uint16_t value = 0;
    for (int i = 0; i < 3 && i < digits.length; ++i) value = uint16_t(value << 4 | hex_digit_value(digits[i]));
    return value;
}
