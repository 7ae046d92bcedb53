/*
 * Checks three calendar helpers: finding a month from part of its name, the weekday on which a
 * month starts, and the length of a month. The weekday test compares against the host's civil day
 * count, the others against fixed tables.
 */
#include <gtest/gtest.h>

#include "../../../host/system/civil_time.h"
#include "../../../kelvo/month_calendar.h"

namespace {

Text text(const char* s) { return {s, int(std::char_traits<char>::length(s))}; }

TEST(MonthMatching, TakesTheFirstMonthContainingTheWord) {
    // The word may stand anywhere in the full English name and the earliest month wins: U is found
    // in January, S first in August. A month of 0 means no match.
    const struct {
        const char* word;
        int month;
    } cases[] = {{"JAN", 1}, {"jan", 1}, {"Feb", 2}, {"MA", 3},  {"MAY", 5}, {"JU", 6},  {"JUL", 7},
                 {"SEP", 9}, {"EPT", 9}, {"DEC", 12}, {"A", 1},  {"N", 1},   {"R", 1},   {"U", 1},
                 {"Y", 1},   {"S", 8},   {"T", 8},   {"O", 10}, {"V", 11},  {"XYZ", 0}, {"J1", 0}};
    for (const auto& c : cases) EXPECT_EQ(month_matching(text(c.word)), c.month) << c.word;
}

// Every month of the window against the civil calendar.
TEST(FirstWeekday, MatchesTheCivilCalendarForEveryMonth) {
    for (int year = 1980; year <= 2079; ++year)
        for (int month = 1; month <= 12; ++month) {
            // 1 January 1970 was a Thursday (weekday 5).
            const int64_t days = host::days_from_civil(year, month, 1);
            // Weekdays count from Sunday as 1. 1 January 1980 is day 3652, which leaves 5; (5 + 7
            // + 4) % 7 + 1 = 3, a Tuesday.
            ASSERT_EQ(first_weekday(year, month), int((days % 7 + 7 + 4) % 7) + 1) << year << "-" << month;
        }
}

// The plain rule of four is enough from 1980 to 2079, since 2000 is a leap year as well.
TEST(DaysInMonth, FebruaryHas29InYearsDivisibleByFour) {
    EXPECT_EQ(days_in_month(1992, 2), 29);
    EXPECT_EQ(days_in_month(2000, 2), 29);
    EXPECT_EQ(days_in_month(1980, 2), 29);
    EXPECT_EQ(days_in_month(1991, 2), 28);
    EXPECT_EQ(days_in_month(2079, 2), 28);
    EXPECT_EQ(days_in_month(1991, 4), 30);
    EXPECT_EQ(days_in_month(2079, 12), 31);
}

}  // namespace
