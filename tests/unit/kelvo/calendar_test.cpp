/*
 * Checks the conversions between date texts, serials and written-out dates. A serial counts
 * seconds from 1 January 1980, and -1 answers a text that is refused. Two-digit years run from
 * 1980 to 2079, so year 79 comes last. Fixed cases cover the edges, and two loops compare the
 * results with independent calendars: the host's within that window and a month-by-month count
 * beyond it.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../host/system/civil_time.h"
#include "../../../kelvo/calendar.h"
#include "../text_string.h"

namespace {

Text text(const std::string& s) { return {s.data(), int(s.size())}; }

double serial(const std::string& date, const std::string& time = "00:00:00") {
    return date_to_serial(text(date), text(time));
}

TEST(DateToSerial, ChecksDateAndTimeTexts) {
    // Non-digits in the date are skipped and six digits must remain, so "91/04/05" and "x910405"
    // name the same day, while five or seven digits are refused. Day counts can be worked out by
    // hand: 1 March 1980 is 31 + 29 = 60, and 5 April 1991 is 11 * 365 + 3 leap days + 94 = 4112.
    const struct {
        const char* date;
        const char* time;
        double expected;  // a day count times 86400 plus seconds, or -1
    } cases[] = {
        {"800101", "00:00:00", 0},
        {"800102", "00:00:00", 86400},
        {"800101", "23:59:59", 86399},
        {"800229", "00:00:00", 59 * 86400.0},
        {"800301", "00:00:00", 60 * 86400.0},
        {"810101", "00:00:00", 366 * 86400.0},
        {"791231", "00:00:00", 36524 * 86400.0},
        {"791231", "23:59:59", 3155759999.0},
        {"91/04/05", "13:23:07", 4112 * 86400.0 + 13 * 3600 + 23 * 60 + 7},
        {"91-04-05", "00:00:00", 4112 * 86400.0},
        {"x910405", "00:00:00", 4112 * 86400.0},
        {"91 04 05", "00:00:00", 4112 * 86400.0},
        {"000229", "00:00:00", 7364 * 86400.0},
        {"010229", "00:00:00", -1},
        {"800230", "00:00:00", -1},
        {"800431", "00:00:00", -1},
        {"801301", "00:00:00", -1},
        {"800100", "00:00:00", -1},
        {"9104051", "00:00:00", -1},
        {"91040", "00:00:00", -1},
        {"1991-04-05", "00:00:00", -1},  // cut to 1991-04-, month 91
        {"910405", "24:00:00", -1},
        {"910405", "23:60:00", -1},
        {"910405", "23:59:60", -1},
        {"910405", "", -1},
        {"", "00:00:00", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(serial(c.date, c.time), c.expected) << c.date << " " << c.time;
}

// The model against the civil calendar, for every day of the window: the
// date text turns into its day count and back, and the weekday moves on by
// one each day from Tuesday, 1 January 1980.
TEST(DateWindow, EveryDayRoundTrips) {
    // The host's day numbers have their own starting point; adding the day count to this one lines
    // the two calendars up.
    const int64_t first_day = host::days_from_civil(1980, 1, 1);
    int previous_weekday = 2;  // Monday, so that day 0 is a Tuesday
    // 100 years of 365 days and 25 leap days make 36525 days, so the last one, 31 December 2079,
    // is number 36524.
    for (int32_t day = 0; day <= 36524; ++day) {
        int64_t year;
        int month, month_day;
        host::civil_from_days(first_day + day, year, month, month_day);
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", int(year % 100), month, month_day);
        const double value = serial(date);
        ASSERT_EQ(value, day * 86400.0) << date;
        // Adds as many seconds as the day's number, at most 36524, so the time differs from day to
        // day but stays within the date. Only the eight characters of the date are compared.
        ASSERT_EQ(str(serial_to_text(value + day % 86400)).substr(0, 8), date);
        const int weekday = weekday_number(day);
        // Weekdays run from 1 for Sunday to 7 for Saturday, and the remainder takes 7 back to 1.
        ASSERT_EQ(weekday, previous_weekday % 7 + 1) << date;
        previous_weekday = weekday;
        const std::string full = str(full_date_text(text(date)));
        ASSERT_EQ(full.substr(0, full.find(',')), str(day_name(weekday))) << date;
        // The input has only two year digits, so this checks the century that was chosen: 79 must
        // end in 2079.
        ASSERT_EQ(full.substr(full.size() - 4), std::to_string(year)) << date;
    }
}

TEST(SerialToText, WritesTimestamps) {
    EXPECT_EQ(str(serial_to_text(0)), "80/01/01 00:00:00");
    EXPECT_EQ(str(serial_to_text(86399)), "80/01/01 23:59:59");
    EXPECT_EQ(str(serial_to_text(serial("910405", "13:23:07"))), "91/04/05 13:23:07");
    // The window's end wraps round to two-digit year 80.
    EXPECT_EQ(str(serial_to_text(serial("791231") + 86400)), "80/01/01 00:00:00");
    // A fraction of a day gives the date of the instant it names.
    EXPECT_EQ(str(serial_to_text(serial("910405") + 1.5 * 86400)), "91/04/06 12:00:00");
    // 0.4 of a day is 34560 seconds, or 9 hours and 36 minutes.
    EXPECT_EQ(str(serial_to_text(serial("910405") + 0.4 * 86400)), "91/04/05 09:36:00");
    // Part of a second is cut off, not rounded; rounding up would give midnight of the next day.
    EXPECT_EQ(str(serial_to_text(86399.99)), "80/01/01 23:59:59");
    // Before 1980 the text is that of 1 January 1980.
    EXPECT_EQ(str(serial_to_text(-1)), "80/01/01 00:00:00");
    // More than a year before the start still gives the first instant, so earlier serials are held
    // there and do not wrap round.
    EXPECT_EQ(str(serial_to_text(-86400.0 * 400)), "80/01/01 00:00:00");
}

// Far past the window, against the month-by-month walk with every fourth year a leap year.
TEST(SerialToText, FarDatesFollowTheFourYearRule) {
    // The first value is the day after the window, 1 January 2080. The last does not fit in 32
    // bits, so the day count has to be wider.
    for (const int64_t days : {36525LL, 1000000LL, 123456789LL, 2147483647LL + 36524}) {
        // Counts from 1, so that what is left at the end is the day of the month.
        int64_t n = days + 1;
        int year = 1980, month = 1;
        const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // At the top of each pass n is the day counted from the first of the current month. Once
        // it fits within that month the date is found; otherwise the month's length comes off and
        // the walk moves on.
        for (;;) {
            const int length = lengths[month - 1] + (month == 2 && year % 4 == 0);
            if (n <= length) break;
            n -= length;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        char expected[64];
        std::snprintf(expected, sizeof expected, "%02d/%02d/%02d 06:00:00", year % 100, month, int(n));
        // 21600 seconds are the six hours in the expected text, which shows that the time of day
        // survives at this size.
        EXPECT_EQ(str(serial_to_text(double(days) * 86400 + 21600)), expected) << days;
    }
}

TEST(FullDateText, NamesTheDay) {
    EXPECT_EQ(str(full_date_text("800405")), "Saturday, April 5th, 1980");
    EXPECT_EQ(str(full_date_text("800101")), "Tuesday, January 1st, 1980");
    EXPECT_EQ(str(full_date_text("800229")), "Friday, February 29th, 1980");
    EXPECT_EQ(str(full_date_text("800301")), "Saturday, March 1st, 1980");
    EXPECT_EQ(str(full_date_text("000229")), "Tuesday, February 29th, 2000");
    EXPECT_EQ(str(full_date_text("790101")), "Sunday, January 1st, 2079");
    EXPECT_EQ(str(full_date_text("991231")), "Friday, December 31st, 1999");
    EXPECT_EQ(str(full_date_text("800910")), "Wednesday, September 10th, 1980");
    // The longest weekday and month names with a two-digit day: 10 + 1 + 9 + 1 + 5 + 1 + 4 = 31
    // characters.
    EXPECT_EQ(full_date_text("800910").length, 31);
    EXPECT_EQ(str(full_date_text("010229")), "");
    EXPECT_EQ(str(full_date_text("nonsense")), "");
}

// Numbers in the teens are no exception, so 11, 12 and 13 read 11st, 12nd and 13rd. The space and
// comma in each expected piece keep " 1st," from matching inside "21st,".
TEST(FullDateText, SuffixGoesByTheLastDigitAlone) {
    const struct {
        const char* date;
        const char* day;
    } cases[] = {{"910401", " 1st,"},  {"910402", " 2nd,"},  {"910403", " 3rd,"},  {"910404", " 4th,"},
                 {"910411", " 11st,"}, {"910412", " 12nd,"}, {"910413", " 13rd,"}, {"910420", " 20th,"},
                 {"910421", " 21st,"}, {"910422", " 22nd,"}, {"910423", " 23rd,"}, {"910424", " 24th,"},
                 {"910430", " 30th,"}, {"910331", " 31st,"}};
    for (const auto& c : cases) EXPECT_NE(str(full_date_text(text(c.date))).find(c.day), std::string::npos) << c.date;
}

TEST(Rounded, HalvesAwayFromZero) {
    EXPECT_EQ(rounded(0.5), 1);
    EXPECT_EQ(rounded(-0.5), -1);
    EXPECT_EQ(rounded(2.5), 3);
    EXPECT_EQ(rounded(-2.5), -3);
    EXPECT_EQ(rounded(0.4), 0);
    EXPECT_EQ(rounded(-0.4), 0);
    // The largest double below one half. Adding 0.5 to it gives exactly 1 in floating point, so
    // rounding by adding and cutting off would return 1.
    EXPECT_EQ(rounded(0.49999999999999994), 0);
    EXPECT_EQ(rounded(2147483647.4), 2147483647);
    // With the line above, covers both ends of the 32-bit range: the fraction goes beyond the
    // limit, but the rounded value still fits.
    EXPECT_EQ(rounded(-2147483648.4), INT32_MIN);
}

}  // namespace
