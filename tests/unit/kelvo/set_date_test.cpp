/*
 * Checks which date is restored from a stored date and time, given the present time of day. The
 * date moves on by one day when the clock reads earlier than the stored time, which means a
 * midnight lay between; otherwise the stored text comes back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../kelvo/set_date.h"

namespace {

Text text(const char* s) { return {s, int(std::char_traits<char>::length(s))}; }

TEST(DateToRestore, MovesOnOnlyWhenAMidnightHasPassed) {
    // The comparison goes down to the second: 07:30:01 stored and 07:30:00 now moves the date on,
    // while equal times do not. Moving on follows the calendar, so 28 February leads to the 29th
    // in 92 but to 1 March in 91.
    const struct {
        const char* stored_date;
        const char* stored_time;
        const char* now;
        const char* expected;
    } cases[] = {
        {"91/04/05", "23:10:00", "07:30:00", "91/04/06"},
        {"91/04/05", "23:10:00", "00:30:00", "91/04/05"},  // hour 00 never moves it on
        {"91/04/05", "23:10:00", "23:30:00", "91/04/05"},
        {"91/04/05", "23:10:00", "23:10:00", "91/04/05"},
        {"91/12/31", "23:59:59", "08:00:00", "92/01/01"},
        {"92/02/28", "23:00:00", "08:00:00", "92/02/29"},
        {"91/02/28", "23:00:00", "08:00:00", "91/03/01"},
        {"92/02/29", "23:00:00", "08:00:00", "92/03/01"},
        {"79/12/31", "23:00:00", "08:00:00", "80/01/01"},
        {"91/04/05", "07:30:01", "07:30:00", "91/04/06"},
        // What a missing file leaves: the defaults, never moved on.
        {"01-01-80", "00:00:00", "07:30:00", "01-01-80"},
        // Damaged files name no instant, so nothing is moved on.
        {"91/04/05", "zz:zz:zz", "07:30:00", "91/04/05"},
        {"91/04/05", "25:00:00", "07:30:00", "91/04/05"},
        {"91/13/05", "23:00:00", "07:30:00", "91/13/05"},
        {"91/04/05", "", "07:30:00", "91/04/05"},
        {"", "", "07:30:00", ""},
    };
    for (const auto& c : cases) {
        const ShortText<8> date = date_to_restore(text(c.stored_date), text(c.stored_time), text(c.now));
        // The text is built from its length, so the empty date compares as an empty string.
        EXPECT_EQ(std::string(date.chars, date.length), c.expected)
            << c.stored_date << " " << c.stored_time << " at " << c.now;
    }
}

}  // namespace
