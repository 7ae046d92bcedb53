#include "frame.h"

#include "services.h"

namespace {

constexpr bool separates_words(char c) { return uint8_t(c) <= 0x20; }

}  // namespace

int argument_count() {
    const Text tail = dos::command_tail();
    int count = 0;
    for (int i = 0; i < tail.length; ++i)
        if (!separates_words(tail[i]) && (i == 0 || separates_words(tail[i - 1]))) ++count;
    return count;
}

Text argument_word(int n) {
    const Text tail = dos::command_tail();
    int number = 0;
    for (int i = 0; i < tail.length; ++i) {
        if (separates_words(tail[i]) || (i > 0 && !separates_words(tail[i - 1]))) continue;
        if (++number != n) continue;
        int end = i;
        while (end < tail.length && !separates_words(tail[end])) ++end;
        return {tail.chars + i, end - i};
    }
    return {};
}

bool help_word_given() { return same_text(argument_word(1), "?"); }

ShortText<255> upper_case(Text text) {
    ShortText<255> result;
    for (int i = 0; i < text.length; ++i) result.append(upper_char(text[i]));
    return result;
}

void write_out(Text text) { dos::write_standard_output(text); }

void write_out_line(Text text) {
    dos::write_standard_output(text);
    dos::write_standard_output(dos::line_end());
}

ShortText<11> decimal_text(int32_t value) {
    // The magnitude as unsigned, so that the most negative value needs no special case.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    ShortText<11> result;
    if (value < 0) result.append('-');
    while (count > 0) result.append(digits[--count]);
    return result;
}

namespace {

int hex_digit_value(char c) {
    if (is_digit(c)) return c - '0';
    const char upper = upper_char(c);
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

}  // namespace

bool read_whole_number(Text text, int32_t& value) {
    int i = 0;
    while (i < text.length && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    uint32_t magnitude = 0;
    if (i < text.length && text[i] == '$') {
        ++i;
        int significant = 0;
        if (i >= text.length) return false;
        for (; i < text.length; ++i) {
            const int digit = hex_digit_value(text[i]);
            if (digit < 0) return false;
            if (magnitude != 0 || digit != 0) ++significant;
            if (significant > 8) return false;
            magnitude = magnitude << 4 | uint32_t(digit);
        }
    } else {
        if (i >= text.length) return false;
        for (; i < text.length; ++i) {
            if (!is_digit(text[i])) return false;
            // Tested before the step, so that a long number cannot wrap around into range.
            const uint32_t digit = uint32_t(text[i] - '0');
            if (magnitude > (2147483647u - digit) / 10) return false;
            magnitude = magnitude * 10 + digit;
        }
    }
    value = int32_t(negative ? 0u - magnitude : magnitude);
    return true;
}

void show_help(Text banner, const Text* help_lines, int line_count) {
    write_out(banner);
    write_out(credit_line());
    write_out_line(".");
    for (int i = 0; i < line_count; ++i) write_out_line(help_lines[i]);
    end_program(exit_refused);
}

void end_program(int code) { dos::terminate(code); }

void refuse(Text message) {
    write_out_line(message);
    end_program(exit_refused);
}
