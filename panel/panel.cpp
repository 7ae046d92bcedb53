#include "panel.h"

#include <cstdio>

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
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}

std::string hex(uint32_t value, int digits) {
    std::string text(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[size_t(i)] = "0123456789ABCDEF"[value & 15];
    return text;
}

}  // namespace panel
