/*
 * Checks the reader of day offsets, which turns a signed decimal text into a number of days. One
 * table holds texts it must accept with their values, the other texts it must refuse without
 * touching the caller's variable.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../kelvo/day_offset.h"

namespace {

TEST(ReadDayOffset, ReadsSignedDecimalNumbers) {
    // The sign is required, and leading zeros and exponents are accepted. An exponent too small
    // for a double, as in 1e-400, gives 0 and is no failure.
    const struct {
        const char* text;
        double days;
    } cases[] = {
        {"+30", 30},
        {"-5", -5},
        {"+0", 0},
        {"-0", 0},
        {"+1.5", 1.5},
        {"+0.4", 0.4},
        {"-007.250", -7.25},
        {"+1e3", 1000},
        {"+1E+3", 1000},
        {"+25e-1", 2.5},
        {"-2.5E-1", -0.25},
        {"+0e999999999999", 0},
        {"+0.000000000000000000001e21", 1},
        {"+123456789012345678901234567890e-25", 12345.6789012345},  // 15 digits kept
        {"+1e-400", 0},
        {"+2147483647", 2147483647},
        {"+2147483647.4", 2147483647.4},
        {"-2147483648.4", -2147483648.4},
    };
    for (const auto& c : cases) {
        double days = 12345;
        const Text text{c.text, int(std::char_traits<char>::length(c.text))};
        ASSERT_TRUE(read_day_offset(text, days)) << c.text;
        EXPECT_DOUBLE_EQ(days, c.days) << c.text;
    }
}

TEST(ReadDayOffset, RefusesOtherTextsAndNumbersPast32Bits) {
    // The range limit applies after rounding to a whole number: 2147483647.4 is accepted above,
    // but 2147483647.5 would round past the largest 32-bit value.
    for (const char* refused : {"+", "-", "+5x", "5", "+.5", "+5.", "+1e", "+1e+", "++1", "+-1", "+1 ", "+ 1",
                                "+1.5.2", "+1e5e5", "+$10", "+2147483647.5", "-2147483648.5", "+1e10",
                                "-1e10", "+1e999999999999", "+99999999999999999999"}) {
        // A value no case yields, so a refused text that still wrote its result would show.
        double days = 12345;
        const Text text{refused, int(std::char_traits<char>::length(refused))};
        EXPECT_FALSE(read_day_offset(text, days)) << refused;
        EXPECT_EQ(days, 12345) << refused;
    }
}

}  // namespace
