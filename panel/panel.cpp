#include "panel.h"

#include <cstdio>

#include "../common/frame.h"

namespace panel {

bool shows_help(const Words& words, const Help& help) {
    if (words.size() != 1 || (words[0] != "--help" && words[0] != "-h")) return false;
    std::printf("usage: %s\n%s", help.usage, help.description);
    return true;
}

int usage_error(const Help& help, const std::string& problem) {
    std::fprintf(stderr, "batkit: %s\nusage: %s\n", problem.c_str(), help.usage);
    return exit_usage;
}

int refusal(const std::string& problem) {
    std::fprintf(stderr, "batkit: %s\n", problem.c_str());
    return exit_refused;
}

bool read_hex(const std::string& text, int max_digits, uint32_t& value) {
    if (text.empty() || text.size() > size_t(max_digits)) return false;
    value = 0;
    for (const char c : text) {
        const int digit = hex_digit_value(c);
        if (digit < 0) return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}

std::string hex(uint32_t value, int digits) {
    const ShortText<8> all = hex_text<8>(value);
    const Text last = all.text().from(8 - digits);
    return std::string(last.chars, last.length);
}

int outcome_of_write(bool written) {
    return written ? exit_done : refusal("the machine state cannot be locked or written; nothing was changed");
}

}  // namespace panel
