// KELVO's date model: yymmdd date texts in the window 1980 to 2079, serial
// values (seconds since 1 January 1980, 00:00:00, local time) and the texts
// made from them. Nothing here prints or ends the run.
#pragma once

#include "../common/text.h"

// The serial value of a date or time text that fails its checks. Every valid
// serial value is zero or more.
constexpr double invalid_serial = -1;

// The whole number part of a value of magnitude below 2^63 (the fraction
// dropped towards zero), and the nearest whole number of one that fits 32
// bits (halves away from zero).
double whole_part(double value);
int32_t rounded(double value);

// Date and time texts count only their first 8 characters, and of those only
// the digits, of which there must be exactly six: three two-digit fields.
struct DigitPairs {
    int first, second, third;
};
bool read_digit_pairs(Text text, DigitPairs& pairs);
// The three fields of a date text that names a real day: yy, mm, dd.
bool read_date_text(Text date, DigitPairs& date_fields);

// Full year of a two-digit year: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
int full_year(int yy);
int month_length(int month, bool leap_year);

Text day_name(int weekday);  // 1 = Sunday ... 7 = Saturday
Text month_name(int month);  // 1 = January ... 12 = December
Text day_suffix(int day);    // "st", "nd", "rd" or "th", by the last digit

ShortText<2> two_digits(int value);  // 0 to 99, with a leading zero
// Three fields as two_digits with the separator between them: "91/04/05", "13:23:07".
ShortText<8> pairs_text(int first, int second, int third, char separator);

// Whole days since 1 January 1980 (day 0) of a date that passed the checks.
int32_t days_since_1980(const DigitPairs& date);
int weekday_number(int32_t day_count);

// The time text of the start of a day.
constexpr Text midnight = "00:00:00";
double date_to_serial(Text date, Text time);
// yy/mm/dd hh:mm:ss of a serial value; values below 0 read as 0.
ShortText<17> serial_to_text(double serial);
// "Saturday, April 5th, 1980", or empty for a date text that fails the checks.
ShortText<31> full_date_text(Text date);
