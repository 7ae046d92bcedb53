#include "day_offset.h"

#include "calendar.h"

namespace {

// Digits beyond these are dropped: a double holds 15 decimal digits exactly.
constexpr int kept_digits = 15;
// Far beyond any exponent that leaves a number in range; keeps the count finite.
constexpr int exponent_limit = 400;

// Reads a run of digits from text[i] on into the mantissa. Returns how many digits the run had.
int read_digits(Text text, int& i, double& mantissa, int& significant, int& dropped) {
    const int start = i;
    for (; i < text.length && is_digit(text[i]); ++i) {
        if (significant == kept_digits) {
            ++dropped;
            continue;
        }
        mantissa = mantissa * 10 + (text[i] - '0');
        if (mantissa != 0) ++significant;
    }
    return i - start;
}

double power_of_ten(int exponent) {
    double power = 1;
    for (int k = 0; k < exponent; ++k) power *= 10;
    return power;
}

}  // namespace

bool read_day_offset(Text text, double& days) {
    int i = 0;
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    const bool negative = text[i++] == '-';

    double mantissa = 0;
    int significant = 0, dropped_whole = 0, dropped_fraction = 0;
    if (read_digits(text, i, mantissa, significant, dropped_whole) == 0) return false;
    int fraction_digits = 0;
    if (i < text.length && text[i] == '.') {
        ++i;
        fraction_digits = read_digits(text, i, mantissa, significant, dropped_fraction);
        if (fraction_digits == 0) return false;
    }
    int exponent = 0;
    if (i < text.length && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative_exponent = false;
        if (i < text.length && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
        const int start = i;
        for (; i < text.length && is_digit(text[i]); ++i)
            if (exponent < exponent_limit) exponent = exponent * 10 + (text[i] - '0');
        if (i == start) return false;
        if (negative_exponent) exponent = -exponent;
    }
    if (i != text.length) return false;

    // The digits kept, as a whole number, times ten to this power.
    int scale = exponent + dropped_whole - (fraction_digits - dropped_fraction);
    if (scale > exponent_limit) scale = exponent_limit;
    if (scale < -exponent_limit) scale = -exponent_limit;
    double value = mantissa == 0 ? 0 : scale >= 0 ? mantissa * power_of_ten(scale) : mantissa / power_of_ten(-scale);
    if (negative) value = -value;
    if (!(value < 2147483647.5 && value > -2147483648.5)) return false;
    days = value;
    return true;
}
