#include "frame.h"

namespace {

// Kept scrambled so that the text does not stand plainly in the program:
// s1 = c1 + 128, si = ci - c(i-1) + 128, all modulo 256.
consteval ShortText<26> scrambled(const char (&plain)[27]) {
    ShortText<26> result;
    result.length = 26;
    result.chars[0] = char(uint8_t(plain[0] + 128));
    for (int i = 1; i < 26; ++i) result.chars[i] = char(uint8_t(plain[i] - plain[i - 1] + 128));
    return result;
}

constinit ShortText<26> credit = scrambled("Written by the batkit team");
bool credit_unscrambled = false;

}  // namespace

Text credit_line() {
    if (!credit_unscrambled) {
        credit.chars[0] = char(uint8_t(credit.chars[0] - 128));
        for (int i = 1; i < 26; ++i) credit.chars[i] = char(uint8_t(credit.chars[i - 1] + credit.chars[i] - 128));
        credit_unscrambled = true;
    }
    return credit;
}
