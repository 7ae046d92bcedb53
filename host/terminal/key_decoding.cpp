/*
 * Turns a key decoded by libtermkey into the 16-bit word a PC BIOS keyboard buffer would hold.
 * bios_word_for_key picks a helper by key type, and each helper looks the key up in constant
 * tables or a switch and returns false, with the word untouched, when the key has no word. Control
 * codes that arrive as characters are passed to the named-key helper, so both routes give the same
 * word. Where several modifiers are held, Alt is tested before Ctrl and Ctrl before Shift. Nothing
 * here keeps state between calls.
 */
#include "key_decoding.h"

#include <cstring>

#include "../../common/text.h"

namespace host {
namespace {

constexpr int shift = TERMKEY_KEYMOD_SHIFT;
constexpr int alt = TERMKEY_KEYMOD_ALT;
constexpr int ctrl = TERMKEY_KEYMOD_CTRL;

// The grey cursor keys store E0h as their character; with Alt they store 00h.
constexpr uint8_t grey_key = 0xE0;
// Alt with Backspace or Esc stores F0h.
constexpr uint8_t alt_special = 0xF0;

// Scan code in the high byte, character in the low one: 1Eh with 'a' makes 1E61h.
constexpr uint16_t word_of(uint8_t scan, uint8_t character) { return uint16_t(scan << 8 | character); }

// One row of scan codes for a key, chosen by modifier; the low byte is not stored, as it depends
// only on whether Alt is held.
struct CursorKey {
    TermKeySym sym;
    uint8_t plain, with_ctrl, with_alt;
};

// Find and Select repeat the codes of Home and End, so either name for the key gives the same
// word.
constexpr CursorKey cursor_keys[] = {
    {TERMKEY_SYM_UP, 0x48, 0x8D, 0x98},     {TERMKEY_SYM_DOWN, 0x50, 0x91, 0xA0},
    {TERMKEY_SYM_RIGHT, 0x4D, 0x74, 0x9D},  {TERMKEY_SYM_LEFT, 0x4B, 0x73, 0x9B},
    {TERMKEY_SYM_HOME, 0x47, 0x77, 0x97},   {TERMKEY_SYM_FIND, 0x47, 0x77, 0x97},
    {TERMKEY_SYM_END, 0x4F, 0x75, 0x9F},    {TERMKEY_SYM_SELECT, 0x4F, 0x75, 0x9F},
    {TERMKEY_SYM_INSERT, 0x52, 0x92, 0xA2}, {TERMKEY_SYM_DELETE, 0x53, 0x93, 0xA3},
    {TERMKEY_SYM_PAGEUP, 0x49, 0x84, 0x99}, {TERMKEY_SYM_PAGEDOWN, 0x51, 0x76, 0xA1},
};

struct KeypadKey {
    TermKeySym sym;
    uint16_t word;  // Num Lock on
};

// Complete words that are returned whatever modifiers are held.
constexpr KeypadKey keypad_keys[] = {
    {TERMKEY_SYM_KP0, 0x5230},      {TERMKEY_SYM_KP1, 0x4F31},     {TERMKEY_SYM_KP2, 0x5032},
    {TERMKEY_SYM_KP3, 0x5133},      {TERMKEY_SYM_KP4, 0x4B34},     {TERMKEY_SYM_KP5, 0x4C35},
    {TERMKEY_SYM_KP6, 0x4D36},      {TERMKEY_SYM_KP7, 0x4737},     {TERMKEY_SYM_KP8, 0x4838},
    {TERMKEY_SYM_KP9, 0x4939},      {TERMKEY_SYM_KPPERIOD, 0x532E}, {TERMKEY_SYM_KPMULT, 0x372A},
    {TERMKEY_SYM_KPMINUS, 0x4A2D},  {TERMKEY_SYM_KPPLUS, 0x4E2B},  {TERMKEY_SYM_KPDIV, 0xE02F},
    {TERMKEY_SYM_KPENTER, 0xE00D},
};

// Characters of the US layout by scan code: unshifted and shifted.
struct KeyCap {
    uint8_t scan;
    char plain, shifted;
};

// Read both ways: from either character to the scan code, and from the plain character to the
// shifted one. No scan code here is 0, which lets 0 mean that no key types the character.
constexpr KeyCap key_caps[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},  {0x06, '5', '%'},  {0x07, '6', '^'},
    {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},  {0x0C, '-', '_'},  {0x0D, '=', '+'},
    {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},  {0x14, 't', 'T'},  {0x15, 'y', 'Y'},
    {0x16, 'u', 'U'},  {0x17, 'i', 'I'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'},  {0x1B, ']', '}'},
    {0x1E, 'a', 'A'},  {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},  {0x22, 'g', 'G'},  {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},  {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},
    {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'}, {0x34, '.', '>'},  {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// Alt with a digit or - or = has scan codes of its own.
constexpr uint8_t alt_digit_scan(char c) {
    // The digits 1 to 9 run on from 78h, so '5' gives 7Ch; 0 does not fit that run and follows 9
    // at 81h.
    if (c >= '1' && c <= '9') return uint8_t(0x78 + c - '1');
    if (c == '0') return 0x81;
    if (c == '-') return 0x82;
    if (c == '=') return 0x83;
    // No code of its own: the caller falls back to the ordinary scan code, so Alt with 'a' gives
    // 1E00h.
    return 0;
}

// Shift is not looked at, so Shift+Up gives the word of Up, 48E0h. Ctrl+Up gives 8DE0h and Alt+Up
// 9800h.
bool cursor_key_word(int sym, int modifiers, uint16_t& word) {
    for (const CursorKey& k : cursor_keys) {
        if (k.sym != sym) continue;
        if (modifiers & alt)
            word = word_of(k.with_alt, 0);
        else if (modifiers & ctrl)
            word = word_of(k.with_ctrl, grey_key);
        else
            word = word_of(k.plain, grey_key);
        return true;
    }
    for (const KeypadKey& k : keypad_keys) {
        if (k.sym != sym) continue;
        word = k.word;
        return true;
    }
    return false;
}

// F1 to F12 with the modifiers the BIOS tells apart, Alt before Ctrl before Shift.
bool function_key_word(int number, int modifiers, uint16_t& word) {
    // Terminfo names shifted function keys F13 to F24, with Ctrl F25 to F36,
    // with Ctrl and Shift F37 to F48, with Alt F49 to F60.
    constexpr int added[] = {0, shift, ctrl, ctrl | shift, alt, alt | shift};
    // Six groups of twelve; the bound also keeps the index into the table above within its six
    // entries.
    if (number < 1 || number > 72) return false;
    // The group's modifiers join those reported with the key. F27 has index 26 / 12 = 2, which
    // adds Ctrl, and 26 % 12 + 1 = 3, so it becomes Ctrl+F3.
    modifiers |= added[(number - 1) / 12];
    number = (number - 1) % 12 + 1;
    const int group = modifiers & alt ? 3 : modifiers & ctrl ? 2 : modifiers & shift ? 1 : 0;
    if (number <= 10) {
        constexpr uint8_t first[] = {0x3B, 0x54, 0x5E, 0x68};
        // F1 to F10 have consecutive scan codes in each group: Ctrl+F3 is 5Eh + 2 = 60h, the word
        // 6000h.
        word = word_of(uint8_t(first[group] + number - 1), 0);
    } else {
        // F11 and F12 lie outside those runs, as a pair of codes for each group: Alt+F12 is 85h +
        // 1 + 2 * 3 = 8Ch.
        word = word_of(uint8_t(0x85 + (number - 11) + 2 * group), 0);
    }
    return true;
}

// The keys that have a name of their own and also a C0 or DEL byte.
bool named_key_word(int which, int modifiers, uint16_t& word) {
    const bool with_alt = modifiers & alt, with_ctrl = modifiers & ctrl, with_shift = modifiers & shift;
    switch (which) {
        case TERMKEY_SYM_ESCAPE:
            word = with_alt ? word_of(0x01, alt_special) : word_of(0x01, 0x1B);
            return true;
        case TERMKEY_SYM_ENTER:
            word = with_alt ? word_of(0x1C, 0) : with_ctrl ? word_of(0x1C, 0x0A) : word_of(0x1C, 0x0D);
            return true;
        case TERMKEY_SYM_TAB:
            // Shift matters for Tab alone among these keys: it clears the character and keeps the
            // scan code.
            word = with_alt ? word_of(0xA5, 0) : with_ctrl ? word_of(0x94, 0) : with_shift ? word_of(0x0F, 0) : word_of(0x0F, 0x09);
            return true;
        case TERMKEY_SYM_BACKSPACE:
        case TERMKEY_SYM_DEL:
            word = with_alt ? word_of(0x0E, alt_special) : with_ctrl ? word_of(0x0E, 0x7F) : word_of(0x0E, 0x08);
            return true;
        default: return false;
    }
}

bool character_key_word(long codepoint, int modifiers, uint16_t& word) {
    // Keys sent as CSI u or modifyOtherKeys arrive as their C0 or DEL code.
    switch (codepoint) {
        case 0x1B: return named_key_word(TERMKEY_SYM_ESCAPE, modifiers, word);
        case 0x0D: return named_key_word(TERMKEY_SYM_ENTER, modifiers, word);
        case 0x09: return named_key_word(TERMKEY_SYM_TAB, modifiers, word);
        case 0x7F:
        case 0x08: return named_key_word(TERMKEY_SYM_BACKSPACE, modifiers, word);
        default: break;
    }
    // Only printable ASCII is left to look up; the narrowing to char below relies on this range.
    if (codepoint < 0x20 || codepoint > 0x7E) return false;
    const char c = char(codepoint);
    const uint8_t scan = scan_code_of_character(c);
    if (scan == 0) return false;
    // Comes before the Ctrl test, so a character with both modifiers gets its Alt word, with
    // character 0.
    if (modifiers & alt) {
        const uint8_t own = alt_digit_scan(c);
        word = word_of(own ? own : scan, 0);
        return true;
    }
    if (modifiers & ctrl) {
        if (is_letter(c)) {
            // Either case gives the same control code: Ctrl with 'c' or 'C' is 2E03h.
            word = word_of(scan, uint8_t(upper_char(c) - 'A' + 1));
            return true;
        }
        // Both characters of a key are listed where the key has a control code under either, since
        // the terminal may report Ctrl with the plain or the shifted one.
        switch (c) {
            case ' ':
            case '@':
            case '2': word = word_of(0x03, 0x00); return true;
            case '^':
            case '6': word = word_of(0x07, 0x1E); return true;
            case '_':
            case '-': word = word_of(0x0C, 0x1F); return true;
            case '[': word = word_of(0x1A, 0x1B); return true;
            case ']': word = word_of(0x1B, 0x1D); return true;
            case '\\': word = word_of(0x2B, 0x1C); return true;
            // Other keys have no word with Ctrl, so Ctrl+1 is reported as no key.
            default: return false;
        }
    }
    // Shift needs no test, as the character already shows it: 'a' gives 1E61h and 'A' gives 1E41h.
    word = word_of(scan, uint8_t(c));
    return true;
}

}  // namespace

uint8_t scan_code_of_character(char c) {
    for (const KeyCap& k : key_caps)
        if (k.plain == c || k.shifted == c) return k.scan;
    return 0;
}

// Matches the plain column only, so '1' becomes '!' while 'A', '!' and characters outside the
// table come back as they are.
char shifted_character(char c) {
    for (const KeyCap& k : key_caps)
        if (k.plain == c) return k.shifted;
    return c;
}

bool bios_word_for_key(const TermKeyKey& key, uint16_t& word) {
    switch (key.type) {
        case TERMKEY_TYPE_UNICODE: return character_key_word(key.code.codepoint, key.modifiers, word);
        case TERMKEY_TYPE_FUNCTION: return function_key_word(key.code.number, key.modifiers, word);
        case TERMKEY_TYPE_KEYSYM: {
            // As a number: for some sequences the library leaves a value that is no TermKeySym.
            int sym;
            std::memcpy(&sym, &key.code.sym, sizeof sym);
            if (sym == TERMKEY_SYM_SPACE) return character_key_word(' ', key.modifiers, word);
            // The Linux console's terminfo names Ctrl-Z's byte the suspend key.
            if (sym == TERMKEY_SYM_SUSPEND) return character_key_word('z', key.modifiers | ctrl, word);
            // The second lookup runs only when the first knows no such key; a failed lookup leaves
            // the word unset.
            return named_key_word(sym, key.modifiers, word) || cursor_key_word(sym, key.modifiers, word);
        }
        default: return false;
    }
}

}  // namespace host
