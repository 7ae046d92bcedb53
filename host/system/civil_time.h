// Civil dates and times as counts of days and seconds since 1970-01-01
// (proleptic Gregorian), with no time zone involved: a local civil time is
// counted as if it were UTC.
#pragma once

#include <cstdint>

namespace host {

constexpr int64_t seconds_per_day = 86400;

constexpr int64_t days_from_civil(int64_t year, int month, int day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

constexpr void civil_from_days(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    day = int(day_of_year - (153 * month_index + 2) / 5 + 1);
    month = int(month_index < 10 ? month_index + 3 : month_index - 9);
    year = year_of_era + era * 400 + (month <= 2);
}

constexpr bool is_civil_date(int64_t year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    int64_t y = 0;
    int m = 0, d = 0;
    civil_from_days(days_from_civil(year, month, day), y, m, d);
    return m == month && d == day;
}

constexpr int64_t civil_seconds(int64_t year, int month, int day, int hour, int minute, int second) {
    return days_from_civil(year, month, day) * seconds_per_day + hour * 3600 + minute * 60 + second;
}

// The day a second lies in, rounded towards the past for times before 1970.
constexpr int64_t day_of(int64_t seconds) {
    return (seconds >= 0 ? seconds : seconds - (seconds_per_day - 1)) / seconds_per_day;
}

// Seconds since that day's midnight.
constexpr int64_t second_of_day(int64_t seconds) { return seconds - day_of(seconds) * seconds_per_day; }

}  // namespace host
