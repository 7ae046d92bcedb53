// Counted strings without a heap: a read-only view (Text) and a fixed-capacity
// string (ShortText) that keeps the first Max characters of whatever is stored
// in it and silently drops the rest. Texts hold at most 255 characters, as
// DOS programs count them; only a name or path on the host, which is taken
// whole up to the host's PATH_MAX (dos::path_capacity), holds more.
#pragma once

#include <stdint.h>

struct Text {
    const char* chars = nullptr;
    int length = 0;

    constexpr Text() = default;
    constexpr Text(const char* c, int n) : chars(c), length(n) {}
    // Only for string literals (consteval keeps runtime buffers out): the
    // array's last element is the terminating zero.
    template <int N>
    consteval Text(const char (&literal)[N]) : chars(literal), length(N - 1) {}

    constexpr char operator[](int i) const { return chars[i]; }
    constexpr bool empty() const { return length == 0; }
    // The first n characters (all of them when n is larger than the length).
    constexpr Text first(int n) const { return {chars, n < length ? (n < 0 ? 0 : n) : length}; }
    // Everything from position i on (empty when i is past the end).
    constexpr Text from(int i) const {
        return i >= length ? Text{chars + length, 0} : Text{chars + (i < 0 ? 0 : i), length - (i < 0 ? 0 : i)};
    }
};

constexpr bool same_text(Text a, Text b) {
    if (a.length != b.length) return false;
    for (int i = 0; i < a.length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Position of the first occurrence of `part` in `whole`, or -1.
constexpr int find_text(Text whole, Text part) {
    for (int i = 0; i + part.length <= whole.length; ++i)
        if (same_text(whole.from(i).first(part.length), part)) return i;
    return -1;
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The digits of every hexadecimal text the programs write, upper case.
constexpr Text hex_digits = "0123456789ABCDEF";

constexpr char upper_char(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// A length byte, or two for a text longer than 255 characters.
template <bool Long>
struct TextLength {
    using Type = uint8_t;
};
template <>
struct TextLength<true> {
    using Type = uint16_t;
};

// Appends t to the length characters at chars, up to max of them; the new
// length. One routine behind every ShortText, whatever its capacity.
[[gnu::noinline]] constexpr int append_cut(char* chars, int length, int max, Text t) {
    for (int i = 0; i < t.length && length < max; ++i) chars[length++] = t[i];
    return length;
}

template <int Max>
struct ShortText {
    using Length = typename TextLength<(Max > 255)>::Type;
    static_assert(Max > 0 && Max <= 0xFFFF, "a text's length fits its length field");

    Length length = 0;
    char chars[Max] = {};

    constexpr ShortText() = default;
    constexpr ShortText(Text t) { append(t); }
    template <int OtherMax>
    constexpr ShortText(const ShortText<OtherMax>& other) {
        append(other.text());
    }

    static constexpr int capacity() { return Max; }
    constexpr operator Text() const { return {chars, length}; }
    constexpr Text text() const { return {chars, length}; }
    constexpr char operator[](int i) const { return chars[i]; }
    constexpr bool empty() const { return length == 0; }

    constexpr void clear() { length = 0; }
    constexpr void assign(Text t) {
        length = 0;
        append(t);
    }
    constexpr void append(char c) {
        if (length < Max) chars[length++] = c;
    }
    constexpr void append(Text t) { length = Length(append_cut(chars, length, Max, t)); }
    // Keeps the first n characters.
    constexpr void cut(int n) {
        if (n >= 0 && n < length) length = Length(n);
    }
    // Drops the first n characters.
    constexpr void drop_front(int n) {
        if (n <= 0) return;
        if (n >= length) {
            length = 0;
            return;
        }
        for (int i = n; i < length; ++i) chars[i - n] = chars[i];
        length = Length(length - n);
    }
};

// The last Digits (1 to 8) hexadecimal digits of the value, most
// significant first, leading zeros kept: hex_text<4>(0x3F8) is "03F8".
template <int Digits>
constexpr ShortText<Digits> hex_text(uint32_t value) {
    static_assert(Digits >= 1 && Digits <= 8, "a 32-bit value has at most eight hexadecimal digits");
    ShortText<Digits> text;
    for (int shift = 4 * (Digits - 1); shift >= 0; shift -= 4) text.append(hex_digits[value >> shift & 15]);
    return text;
}
