/*
 * Replaces three-character "$" codes in a text by pieces of the current time and of a given date.
 * substitute walks the format, code_of turns the two letters after a "$" into an index, and piece
 * makes the text for it from the clock texts or the calendar's names. has_replacement_code
 * searches the same table, so a caller can refuse a format without codes beforehand.
 */
#include "format_text.h"

#include "calendar.h"
#include "clock_texts.h"

namespace {

// The values index codes, so both lists must keep the same order, with code_count last.
enum Code {
    hour24,
    hour12,
    hour12_unpadded,
    minute,
    second,
    am_pm,
    weekday,
    weekday_short,
    month,
    month_short,
    month_number,
    month_number_unpadded,
    day,
    day_unpadded,
    day_suffix_code,
    century,
    year,
    code_count
};

constexpr Text codes[code_count] = {"$24", "$HR", "$Hr", "$MI", "$SC", "$AP", "$DW", "$Dw", "$MN",
                                    "$Mn", "$MO", "$Mo", "$DA", "$Da", "$TH", "$CN", "$YR"};

// The code that "$" and these letters make, or code_count for none.
int code_of(Text letters) {
    for (int code = 0; code < code_count; ++code)
        if (same_text(codes[code].from(1), letters)) return code;
    return code_count;
}

Text without_leading_zero(Text digits) { return digits[0] == '0' ? digits.from(1) : digits; }

// Each time piece reads the clock again, so two codes in one format can fall on either side of a
// tick. The cuts rely on the layouts "hh:mmam" and "hh:mm:ss".
ShortText<9> piece(int code, const DigitPairs& date) {
    const int yy = date.first, mm = date.second, dd = date.third;
    switch (code) {
        case hour24: return time24_text().text().first(2);
        case hour12: return time12_text().text().first(2);
        case hour12_unpadded: return without_leading_zero(time12_text().text().first(2));
        case minute: return time12_text().text().from(3).first(2);
        case second: return time24_text().text().from(6);
        case am_pm: return time12_text().text().from(5);
        case weekday: return day_name(weekday_number(days_since_1980(date)));
        case weekday_short: return day_name(weekday_number(days_since_1980(date))).first(3);
        case month: return month_name(mm);
        case month_short: return month_name(mm).first(3);
        case month_number: return two_digits(mm);
        case month_number_unpadded: return without_leading_zero(two_digits(mm));
        case day: return two_digits(dd);
        case day_unpadded: return without_leading_zero(two_digits(dd));
        case day_suffix_code: return day_suffix(dd);
        case century: return yy >= 80 ? Text("19") : Text("20");
        default: return two_digits(yy);
    }
}

}  // namespace

bool has_replacement_code(Text format) {
    for (const Text code : codes)
        if (find_text(format, code) >= 0) return true;
    return false;
}

ShortText<80> substitute(Text format, Text date) {
    DigitPairs fields{80, 1, 1};
    // The result is not tested: fewer or more than six digits leave 1 January 1980 in place, but
    // six digits are stored even when they name no real day.
    read_date_text(date, fields);
    ShortText<80> output;
    Text rest = format;
    while (!rest.empty()) {
        int dollar = 0;
        while (dollar < rest.length && rest[dollar] != '$') ++dollar;
        output.append(rest.first(dollar));
        rest = rest.from(dollar + 1);
        if (rest.empty()) break;
        const Text letters = rest.first(2);
        rest = rest.from(2);
        const int code = code_of(letters);
        if (code < code_count) {
            output.append(piece(code, fields));
        } else {
            // An unknown pair is copied whole and not searched again: in "$$24" the letters are
            // "$2", so the text comes out unchanged.
            output.append('$');
            output.append(letters);
        }
    }
    return output;
}
