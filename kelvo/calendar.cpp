/*
 * Checks date and time texts and converts between them, seconds since 1 January 1980 and readable
 * dates. read_digit_pairs extracts the fields, read_date_text and date_to_serial check their
 * ranges, and serial_to_text goes the other way. The name and length helpers index their tables
 * unchecked, so callers validate first. From 1980 to 2079 a year is a leap year exactly when it
 * divides by four, 2000 included, and the arithmetic here rests on that.
 */
#include "calendar.h"

#include "../common/day_count.h"
#include "../common/frame.h"

namespace {

constexpr Text day_names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr Text month_names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// February without its leap day.
constexpr int month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int days_in_four_years = 4 * 365 + 1;

bool time_passes(const DigitPairs& time) { return time.first <= 23 && time.second <= 59 && time.third <= 59; }

}  // namespace

double whole_part(double value) { return double(int64_t(value)); }

// Starts from the truncated value: -2.5 gives whole -2 and fraction -0.5, which steps on to -3.
int32_t rounded(double value) {
    double whole = whole_part(value);
    const double fraction = value - whole;
    if (fraction >= 0.5) whole += 1;
    if (fraction <= -0.5) whole -= 1;
    return int32_t(whole);
}

bool read_digit_pairs(Text text, DigitPairs& pairs) {
    const Text counted = text.first(8);
    int digits[6];
    int count = 0;
    for (int i = 0; i < counted.length; ++i) {
        if (!is_digit(counted[i])) continue;
        // A seventh digit refuses the text, which also keeps the index inside digits.
        if (count == 6) return false;
        digits[count++] = counted[i] - '0';
    }
    if (count != 6) return false;
    pairs = {digits[0] * 10 + digits[1], digits[2] * 10 + digits[3], digits[4] * 10 + digits[5]};
    return true;
}

bool read_date_text(Text date, DigitPairs& date_fields) {
    if (!read_digit_pairs(date, date_fields)) return false;
    const int yy = date_fields.first, mm = date_fields.second, dd = date_fields.third;
    // The month must be tested before month_length uses it as an index. yy % 4 can stand for the
    // full year because 1900 and 2000 both divide by four.
    return mm >= 1 && mm <= 12 && dd >= 1 && dd <= month_length(mm, yy % 4 == 0);
}

int full_year(int yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

int month_length(int month, bool leap_year) { return month_lengths[month - 1] + (month == 2 && leap_year ? 1 : 0); }

Text day_name(int weekday) { return day_names[weekday - 1]; }

Text month_name(int month) { return month_names[month - 1]; }

Text day_suffix(int day) {
    switch (day % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

ShortText<2> two_digits(int value) {
    ShortText<2> text;
    text.append(char('0' + value / 10));
    text.append(char('0' + value % 10));
    return text;
}

ShortText<8> pairs_text(int first, int second, int third, char separator) {
    ShortText<8> text = two_digits(first);
    text.append(separator);
    text.append(two_digits(second));
    text.append(separator);
    text.append(two_digits(third));
    return text;
}

int32_t days_since_1980(const DigitPairs& date) {
    return int32_t(day_count(full_year(date.first), date.second, date.third));
}

// Day 0 was a Tuesday: (0 + 2) % 7 + 1 = 3. Day 95, 5 April 1980, gives 97 % 7 + 1 = 7, Saturday.
// A negative count could fall outside 1 to 7.
int weekday_number(int32_t day_count) { return (day_count + 2) % 7 + 1; }

double date_to_serial(Text date, Text time) {
    DigitPairs day, clock;
    if (!read_date_text(date, day) || !read_digit_pairs(time, clock) || !time_passes(clock)) return invalid_serial;
    return double(days_since_1980(day)) * 86400 + double(clock.first * 3600 + clock.second * 60 + clock.third);
}

ShortText<17> serial_to_text(double serial) {
    if (serial < 0) serial = 0;
    const double days_before = whole_part(serial / 86400);
    const int seconds = int(whole_part(serial - days_before * 86400));

    // Whole four-year spans first (each starts with a leap year), then month by month.
    const double spans = whole_part(days_before / days_in_four_years);
    // Day 60 has no whole span behind it and starts as day 61 of January 1980; taking off 31 and
    // then 29 leaves 1 in month 3, so 80/03/01.
    int day = int(days_before - spans * days_in_four_years) + 1;
    // Twenty-five spans make a hundred years, so dates after 2079 come round to 80 again. Day 7305
    // is exactly five spans: 80 + 20 wraps to 00.
    int year_in_century = (80 + int32_t(spans) % 25 * 4) % 100;
    int month = 1;
    while (day > month_length(month, year_in_century % 4 == 0)) {
        day -= month_length(month, year_in_century % 4 == 0);
        if (++month > 12) {
            month = 1;
            year_in_century = (year_in_century + 1) % 100;
        }
    }

    ShortText<17> text = pairs_text(year_in_century, month, day, '/');
    text.append(' ');
    text.append(pairs_text(seconds / 3600, seconds % 3600 / 60, seconds % 60, ':'));
    return text;
}

// 31 characters just hold the longest result, such as "Wednesday, September 30th, 1981".
ShortText<31> full_date_text(Text date) {
    ShortText<31> text;
    DigitPairs day;
    if (!read_date_text(date, day)) return text;
    text.append(day_name(weekday_number(days_since_1980(day))));
    text.append(", ");
    text.append(month_name(day.second));
    text.append(' ');
    text.append(decimal_text(day.third));
    text.append(day_suffix(day.third));
    text.append(", ");
    text.append(decimal_text(full_year(day.first)));
    return text;
}
