// KELVO's date texts and day offsets. The input is a date text, or a date
// text and a time text on two lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../common/text.h"
#include "../../kelvo/calendar.h"
#include "../../kelvo/day_offset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 255) return 0;
    const Text input(reinterpret_cast<const char*>(data), int(size));
    int line_end = 0;
    while (line_end < input.length && input[line_end] != '\n') ++line_end;
    const Text date = input.first(line_end);
    const Text time = line_end < input.length ? input.from(line_end + 1) : Text("00:00:00");

    DigitPairs pairs;
    read_digit_pairs(input, pairs);
    if (read_date_text(date, pairs)) full_date_text(date);
    const double serial = date_to_serial(date, time);
    if (serial >= 0) {
        // A valid date text comes back from its serial value as the same day.
        const ShortText<17> text = serial_to_text(serial);
        const double again = date_to_serial(text.text().first(8), "00:00:00");
        if (again < 0 || whole_part(again / 86400) != whole_part(serial / 86400)) std::abort();
        full_date_text(text.text().first(8));
    }
    double days;
    if (read_day_offset(input, days)) {
        rounded(days);
        if (serial >= 0) serial_to_text(serial + whole_part(days) * 86400);
    }
    return 0;
}
