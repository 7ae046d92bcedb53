/*
 * Holds what the subcommands share: recognising a request for help, reporting errors with the
 * matching exit code, and converting hexadecimal texts. Commands return these exit codes rather
 * than ending the run; only finish_standard_output, run at exit, ends the process itself.
 */
#include "panel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../common/frame.h"

namespace panel {

bool asks_for_help(const Words& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "--help" || w == "-h"; });
}

bool shows_help(const Words& words, const Help& help) {
    if (!asks_for_help(words)) return false;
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
    // The value is overwritten even when a later digit fails, so callers use it only after true.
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
    // The last digits of eight: 0x3F8 with 3 digits is "000003F8" from position 5, "3F8". Higher
    // digits are dropped, and `digits` must not exceed 8.
    const Text last = all.text().from(8 - digits);
    return std::string(last.chars, last.length);
}

void finish_standard_output() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int cause = errno;
    if (flushed && !std::ferror(stdout)) return;
    // A write that failed earlier, inside printf, left only the error flag.
    std::fprintf(stderr, "batkit: write error on standard output (%s)\n",
                 cause != 0 ? std::strerror(cause) : "a write failed");
    ::_exit(exit_refused);
}

}  // namespace panel
