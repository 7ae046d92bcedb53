#include "frame.h"

#include "services.h"

namespace {

enum class HelpOption { none, help, version };

// --help, -h or --version as the only word, where the platform takes them.
HelpOption help_option() {
    if (argument_count() != 1 || !dos::help_options_taken()) return HelpOption::none;
    const Text word = argument_word(1);
    if (same_text(word, "--help") || same_text(word, "-h")) return HelpOption::help;
    if (same_text(word, "--version")) return HelpOption::version;
    return HelpOption::none;
}

}  // namespace

int argument_count() { return dos::command_word_count(); }

Text argument_word(int n) { return n >= 1 && n <= argument_count() ? dos::command_word(n) : Text{}; }

bool help_word_given() { return same_text(argument_word(1), "?") || help_option_given(); }

bool help_option_given() { return help_option() != HelpOption::none; }

void write_out(Text text) { dos::write_standard_output(text); }

void write_out_line(Text text) {
    dos::write_standard_output(text);
    dos::write_standard_output(dos::line_end());
}

namespace {

// Takes the last decimal digit off. A 64-bit value is divided 16 bits at a
// time, so that a 16-bit build needs no 64-bit division routine.
int divide_by_ten(uint32_t& value) {
    const int digit = int(value % 10);
    value /= 10;
    return digit;
}

int divide_by_ten(uint64_t& value) {
    uint32_t remainder = 0;
    uint64_t quotient = 0;
    for (int shift = 48; shift >= 0; shift -= 16) {
        const uint32_t part = remainder << 16 | uint32_t(value >> shift & 0xFFFF);
        quotient |= uint64_t(part / 10) << shift;
        remainder = part % 10;
    }
    value = quotient;
    return int(remainder);
}

// Called by the readers below through this local copy, which the 16-bit
// build calls with its argument in a register.
int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    const char upper = upper_char(c);
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

// read_whole_number's form in the width of Unsigned: the two's-complement
// pattern of the number read.
template <typename Unsigned>
bool read_number(Text text, Unsigned& pattern) {
    constexpr Unsigned largest = Unsigned(-1) >> 1;
    constexpr int most_hex_digits = int(sizeof(Unsigned)) * 2;
    int i = 0;
    while (i < text.length && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    Unsigned magnitude = 0;
    if (i < text.length && text[i] == '$') {
        ++i;
        int significant = 0;
        if (i >= text.length) return false;
        for (; i < text.length; ++i) {
            const int digit = digit_value(text[i]);
            if (digit < 0) return false;
            if (magnitude != 0 || digit != 0) ++significant;
            if (significant > most_hex_digits) return false;
            magnitude = Unsigned(magnitude << 4 | Unsigned(digit));
        }
    } else {
        if (i >= text.length) return false;
        for (; i < text.length; ++i) {
            if (!is_digit(text[i])) return false;
            // Tested before the step, so that a long number cannot wrap around into range.
            const Unsigned digit = Unsigned(text[i] - '0');
            if (magnitude > largest / 10 || (magnitude == largest / 10 && digit > largest % 10)) return false;
            magnitude = magnitude * 10 + digit;
        }
    }
    pattern = negative ? Unsigned(0 - magnitude) : magnitude;
    return true;
}

}  // namespace

int hex_digit_value(char c) { return digit_value(c); }

namespace {

// The magnitude as unsigned, so that the most negative value needs no special case.
template <typename Unsigned>
ShortText<20> decimal_digits(bool negative, Unsigned magnitude) {
    char digits[19];
    int count = 0;
    do {
        digits[count++] = char('0' + divide_by_ten(magnitude));
    } while (magnitude != 0);
    ShortText<20> result;
    if (negative) result.append('-');
    while (count > 0) result.append(digits[--count]);
    return result;
}

}  // namespace

ShortText<20> decimal_text(int64_t value) {
    // Every figure of a 32-bit platform fits 32 bits, and its build then has no 64-bit steps.
    if (dos::figure_bits() == 32) {
        const int32_t narrow = int32_t(value);
        return decimal_digits(narrow < 0, narrow < 0 ? 0u - uint32_t(narrow) : uint32_t(narrow));
    }
    return decimal_digits(value < 0, value < 0 ? 0u - uint64_t(value) : uint64_t(value));
}

bool read_whole_number(Text text, int32_t& value) {
    uint32_t pattern;
    if (!read_number(text, pattern)) return false;
    value = int32_t(pattern);
    return true;
}

bool read_byte_count(Text text, int64_t& value) {
    if (dos::figure_bits() == 32) {
        int32_t narrow;
        if (!read_whole_number(text, narrow)) return false;
        value = narrow;
        return true;
    }
    uint64_t pattern;
    if (!read_number(text, pattern)) return false;
    value = int64_t(pattern);
    return true;
}

int show_help(Text banner, const Text* help_lines, int line_count) {
    const HelpOption option = help_option();
    write_out(banner);
    write_out(credit_line());
    write_out_line(".");
    if (option == HelpOption::version) {
        write_out_line(dos::package_version());
        return exit_done;
    }
    for (int i = 0; i < line_count; ++i) write_out_line(help_lines[i]);
    return option == HelpOption::help ? exit_done : exit_refused;
}

void end_program(int code) { dos::terminate(code); }

void refuse(Text message, Text argument) {
    ShortText<255> line = message;
    line.append(argument);
    dos::write_refusal(line);
    end_program(exit_refused);
}
