// Argument words and whole numbers. The input is a command line: its bytes
// up to each NUL are one argument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../common/frame.h"
#include "../../common/host/host.h"

namespace {

// The whole-number rule written the plain way, to hold the frame's reader to.
bool reference_whole_number(const std::string& text, int32_t& value) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    const bool hexadecimal = i < text.size() && text[i] == '$';
    if (hexadecimal) ++i;
    const std::string digits = text.substr(i);
    const char* allowed = hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return false;
    const size_t first_significant = digits.find_first_not_of('0');
    const std::string significant = first_significant == std::string::npos ? "" : digits.substr(first_significant);
    if (significant.size() > (hexadecimal ? 8u : 10u)) return false;
    const unsigned long long magnitude = significant.empty() ? 0 : std::stoull(significant, nullptr, hexadecimal ? 16 : 10);
    if (!hexadecimal && magnitude > 2147483647ull) return false;
    value = int32_t(negative ? 0u - uint32_t(magnitude) : uint32_t(magnitude));
    return true;
}

}  // namespace

// A DOS command tail holds 127 characters; a thousand bytes show anything
// that goes wrong with words, and every word is read here once.
constexpr size_t longest_command_line = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > longest_command_line) return 0;
    std::vector<std::string> arguments{"fuzz"};
    arguments.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += char(data[i]);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    host::set_command_tail(int(argv.size()), argv.data());

    const int count = argument_count();
    if (count < 0) std::abort();
    if (!argument_word(0).empty() || !argument_word(count + 1).empty()) std::abort();
    help_word_given();
    for (int n = 1; n <= count; ++n) {
        const Text word = argument_word(n);
        if (word.empty()) std::abort();
        for (int i = 0; i < word.length; ++i)
            if (uint8_t(word[i]) <= 0x20) std::abort();
        upper_case(word);
        int32_t value = 0, expected = 0;
        const bool read = read_whole_number(word, value);
        if (read != reference_whole_number(std::string(word.chars, word.length), expected) ||
            (read && value != expected))
            std::abort();
        decimal_text(value);
    }
    return 0;
}
