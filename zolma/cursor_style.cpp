/*
 * Splits one number from 0 to 255 into the cursor's start and end scan lines, or prints the
 * current pair as two hex digits.
 */
#include "cursor_style.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "screen.h"

namespace {

constexpr int32_t report_request = 255;

void report_shape() {
    const uint16_t shape = bios::cursor_shape();
    // Only the low four bits of each byte are shown: 0x0607 prints as 67.
    const char digits[2] = {hex_digits[shape >> 8 & 15], hex_digits[shape & 15]};
    screen_write("Current cursor style register value is: $");
    screen_write_line(Text(digits, 2));
}

}  // namespace

int cursor_style(Text option) {
    int32_t value;
    if (!read_whole_number(option, value)) refuse("Bad number in cursor style.");
    if (value < 0 || value > 255) refuse("Cursor style value out of range.");
    // 255 passes the range check above, so it must be caught before the split into 15 and 15.
    if (value == report_request)
        report_shape();
    else
        bios::set_cursor_shape(uint8_t(value / 16), uint8_t(value % 16));
    return exit_done;
}
