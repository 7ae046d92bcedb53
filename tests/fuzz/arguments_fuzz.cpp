// Argument words, whole numbers and byte counts. The input is a command
// line: its bytes up to each NUL are one argument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../common/frame.h"
#include "../../host/services/start_up.h"
#include "../../common/services.h"

namespace {

// A DOS command tail holds 127 characters; a thousand bytes show anything
// that goes wrong with words.
constexpr size_t longest_command_line = 1024;

// The number rule written the plain way, to hold the frame's readers to:
// `bits` wide, so at most bits / 4 significant hexadecimal digits and a
// decimal magnitude up to the largest signed value.
bool reference_number(const std::string& text, int bits, int64_t& value) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    const bool hexadecimal = i < text.size() && text[i] == '$';
    if (hexadecimal) ++i;
    const std::string digits = text.substr(i);
    if (digits.empty() ||
        digits.find_first_not_of(hexadecimal ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;
    const size_t first_significant = digits.find_first_not_of('0');
    const std::string significant = first_significant == std::string::npos ? "" : digits.substr(first_significant);
    if (significant.size() > size_t(hexadecimal ? bits / 4 : 19)) return false;
    const uint64_t magnitude = significant.empty() ? 0 : std::stoull(significant, nullptr, hexadecimal ? 16 : 10);
    const uint64_t largest = bits == 64 ? uint64_t(INT64_MAX) : uint64_t(INT32_MAX);
    if (!hexadecimal && magnitude > largest) return false;
    const uint64_t pattern = negative ? 0 - magnitude : magnitude;
    value = bits == 64 ? int64_t(pattern) : int64_t(int32_t(uint32_t(pattern)));
    return true;
}

bool separator(char c) { return uint8_t(c) <= 0x20; }

// Each argument one word, less codes 20h and below at both ends; an empty one is no word.
std::vector<std::string> expected_words(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        size_t start = 0, end = argument.size();
        while (start < end && separator(argument[start])) ++start;
        while (end > start && separator(argument[end - 1])) --end;
        if (start < end) words.push_back(argument.substr(start, end - start));
    }
    return words;
}

void check_number(Text word) {
    const std::string text(word.chars, word.length);
    int32_t whole = 0;
    int64_t count = 0, expected = 0;
    const bool read = read_whole_number(word, whole);
    if (read != reference_number(text, 32, expected) || (read && whole != expected)) std::abort();
    const bool counted = read_byte_count(word, count);
    if (counted != reference_number(text, 64, expected) || (counted && count != expected)) std::abort();
    decimal_text(count);
}

}  // namespace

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

    const std::vector<std::string> words = expected_words(arguments);
    if (argument_count() != int(words.size())) std::abort();
    if (!argument_word(0).empty() || !argument_word(argument_count() + 1).empty()) std::abort();
    std::string tail;
    for (int n = 1; n <= argument_count(); ++n) {
        const Text word = argument_word(n);
        if (std::string(word.chars, word.length) != words[size_t(n - 1)]) std::abort();
        tail += (n > 1 ? " " : "") + words[size_t(n - 1)];
        upper_case(word);
        check_number(word);
    }
    const Text joined = dos::command_tail();
    if (std::string(joined.chars, joined.length) != tail) std::abort();
    help_word_given();
    return 0;
}
