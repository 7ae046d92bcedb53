/*
 * Adds up whole years, leap days and the days before the month without a loop.
 */
#include "day_count.h"

int64_t day_count(int32_t year, int month, int day) {
    static constexpr int16_t days_before_month[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    const int64_t y = int64_t(year) - 1980;
    const int m = month < 1 ? 1 : month > 13 ? 13 : month;
    const int64_t leap_days_before_year = (y + 3) >> 2;  // floor((y + 3) / 4), years before 1980 too
    const bool leap_day_passed = (y & 3) == 0 && m > 2;
    // For 1 March 1980: 0 + 0 + 1 + 59 + 0 = 60.
    return 365 * y + leap_days_before_year + (leap_day_passed ? 1 : 0) + days_before_month[m] + day - 1;
}
