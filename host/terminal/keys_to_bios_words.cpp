#include "keys_to_bios_words.h"

#include <cstring>

#include "../../common/text.h"

namespace host {
namespace {

constexpr int shift = TERMKEY_KEYMOD_SHIFT;
constexpr int alt = TERMKEY_KEYMOD_ALT;
constexpr int ctrl = TERMKEY_KEYMOD_CTRL;

// The scan codes of a US PC keyboard that the mapping names: the keys
// themselves, and the codes the enhanced keyboard's BIOS gives some of
// them with Ctrl or Alt.
namespace scan {
constexpr uint8_t escape = 0x01, two = 0x03, six = 0x07, minus = 0x0C, backspace = 0x0E, tab = 0x0F;
constexpr uint8_t left_bracket = 0x1A, right_bracket = 0x1B, enter = 0x1C, backslash = 0x2B;
constexpr uint8_t keypad_star = 0x37, keypad_minus = 0x4A, keypad_5 = 0x4C, keypad_plus = 0x4E;
constexpr uint8_t home = 0x47, up = 0x48, page_up = 0x49, left = 0x4B, right = 0x4D, end = 0x4F, down = 0x50;
constexpr uint8_t page_down = 0x51, insert = 0x52, delete_key = 0x53;
constexpr uint8_t ctrl_left = 0x73, ctrl_right = 0x74, ctrl_end = 0x75, ctrl_page_down = 0x76, ctrl_home = 0x77;
constexpr uint8_t ctrl_page_up = 0x84, ctrl_up = 0x8D, ctrl_down = 0x91, ctrl_insert = 0x92, ctrl_delete = 0x93;
constexpr uint8_t ctrl_tab = 0x94;
constexpr uint8_t alt_home = 0x97, alt_up = 0x98, alt_page_up = 0x99, alt_left = 0x9B, alt_right = 0x9D;
constexpr uint8_t alt_end = 0x9F, alt_down = 0xA0, alt_page_down = 0xA1, alt_insert = 0xA2, alt_delete = 0xA3;
constexpr uint8_t alt_tab = 0xA5;
// Alt with 1 to 9, 0, - and = have codes of their own, in that order.
constexpr uint8_t alt_1 = 0x78, alt_0 = 0x81, alt_minus = 0x82, alt_equals = 0x83;
// F1 to F10 in groups of ten: alone, with Shift, Ctrl, Alt; F11 and F12 in
// pairs, in the same order.
constexpr uint8_t f1 = 0x3B, shift_f1 = 0x54, ctrl_f1 = 0x5E, alt_f1 = 0x68, f11 = 0x85;
// The grey keypad's / and Enter.
constexpr uint8_t grey_keypad = 0xE0;
}  // namespace scan

// The grey cursor keys store E0h as their character; with Alt they store 00h.
constexpr uint8_t grey_key = 0xE0;
// Alt with Backspace, Enter or Esc stores F0h.
constexpr uint8_t alt_special = 0xF0;

constexpr uint16_t word_of(uint8_t scan, uint8_t character) { return uint16_t(scan << 8 | character); }
// The control character that a character's key types with Ctrl: its low five bits.
constexpr uint8_t control(char c) { return uint8_t(c & 0x1F); }

struct CursorKey {
    TermKeySym sym;
    uint8_t plain, with_ctrl, with_alt;
};

constexpr CursorKey cursor_keys[] = {
    {TERMKEY_SYM_UP, scan::up, scan::ctrl_up, scan::alt_up},
    {TERMKEY_SYM_DOWN, scan::down, scan::ctrl_down, scan::alt_down},
    {TERMKEY_SYM_RIGHT, scan::right, scan::ctrl_right, scan::alt_right},
    {TERMKEY_SYM_LEFT, scan::left, scan::ctrl_left, scan::alt_left},
    {TERMKEY_SYM_HOME, scan::home, scan::ctrl_home, scan::alt_home},
    {TERMKEY_SYM_FIND, scan::home, scan::ctrl_home, scan::alt_home},
    {TERMKEY_SYM_END, scan::end, scan::ctrl_end, scan::alt_end},
    {TERMKEY_SYM_SELECT, scan::end, scan::ctrl_end, scan::alt_end},
    {TERMKEY_SYM_INSERT, scan::insert, scan::ctrl_insert, scan::alt_insert},
    {TERMKEY_SYM_DELETE, scan::delete_key, scan::ctrl_delete, scan::alt_delete},
    {TERMKEY_SYM_PAGEUP, scan::page_up, scan::ctrl_page_up, scan::alt_page_up},
    {TERMKEY_SYM_PAGEDOWN, scan::page_down, scan::ctrl_page_down, scan::alt_page_down},
};

// The keypad with Num Lock on: the cursor keys' scan codes with their digits.
struct KeypadKey {
    TermKeySym sym;
    uint16_t word;
};

constexpr KeypadKey keypad_keys[] = {
    {TERMKEY_SYM_KP0, word_of(scan::insert, '0')},    {TERMKEY_SYM_KP1, word_of(scan::end, '1')},
    {TERMKEY_SYM_KP2, word_of(scan::down, '2')},      {TERMKEY_SYM_KP3, word_of(scan::page_down, '3')},
    {TERMKEY_SYM_KP4, word_of(scan::left, '4')},      {TERMKEY_SYM_KP5, word_of(scan::keypad_5, '5')},
    {TERMKEY_SYM_KP6, word_of(scan::right, '6')},     {TERMKEY_SYM_KP7, word_of(scan::home, '7')},
    {TERMKEY_SYM_KP8, word_of(scan::up, '8')},        {TERMKEY_SYM_KP9, word_of(scan::page_up, '9')},
    {TERMKEY_SYM_KPPERIOD, word_of(scan::delete_key, '.')}, {TERMKEY_SYM_KPMULT, word_of(scan::keypad_star, '*')},
    {TERMKEY_SYM_KPMINUS, word_of(scan::keypad_minus, '-')}, {TERMKEY_SYM_KPPLUS, word_of(scan::keypad_plus, '+')},
    {TERMKEY_SYM_KPDIV, word_of(scan::grey_keypad, '/')},    {TERMKEY_SYM_KPENTER, word_of(scan::grey_keypad, '\r')},
};

// The US layout, key by key: its scan code, its character unshifted and shifted.
struct KeyCap {
    uint8_t scan;
    char plain, shifted;
};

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
    if (c >= '1' && c <= '9') return uint8_t(scan::alt_1 + c - '1');
    if (c == '0') return scan::alt_0;
    if (c == '-') return scan::alt_minus;
    if (c == '=') return scan::alt_equals;
    return 0;
}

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
    constexpr int function_keys = 12, first_group = 10;
    if (number < 1 || number > function_keys * int(sizeof added / sizeof added[0])) return false;
    modifiers |= added[(number - 1) / function_keys];
    number = (number - 1) % function_keys + 1;
    const int group = modifiers & alt ? 3 : modifiers & ctrl ? 2 : modifiers & shift ? 1 : 0;
    if (number <= first_group) {
        constexpr uint8_t first[] = {scan::f1, scan::shift_f1, scan::ctrl_f1, scan::alt_f1};
        word = word_of(uint8_t(first[group] + number - 1), 0);
    } else {
        word = word_of(uint8_t(scan::f11 + (number - first_group - 1) + 2 * group), 0);
    }
    return true;
}

// The keys that have a name of their own and also a C0 or DEL byte.
bool named_key_word(int which, int modifiers, uint16_t& word) {
    const bool with_alt = modifiers & alt, with_ctrl = modifiers & ctrl, with_shift = modifiers & shift;
    switch (which) {
        case TERMKEY_SYM_ESCAPE:
            word = with_alt ? word_of(scan::escape, alt_special) : word_of(scan::escape, '\x1b');
            return true;
        case TERMKEY_SYM_ENTER:
            word = with_alt ? word_of(scan::enter, alt_special) : with_ctrl ? word_of(scan::enter, '\n') : word_of(scan::enter, '\r');
            return true;
        case TERMKEY_SYM_TAB:
            word = with_alt     ? word_of(scan::alt_tab, 0)
                   : with_ctrl  ? word_of(scan::ctrl_tab, 0)
                   : with_shift ? word_of(scan::tab, 0)
                                : word_of(scan::tab, '\t');
            return true;
        case TERMKEY_SYM_BACKSPACE:
        case TERMKEY_SYM_DEL:
            word = with_alt    ? word_of(scan::backspace, alt_special)
                   : with_ctrl ? word_of(scan::backspace, '\x7f')
                               : word_of(scan::backspace, '\b');
            return true;
        default: return false;
    }
}

bool character_key_word(long codepoint, int modifiers, uint16_t& word) {
    // Keys sent as CSI u or modifyOtherKeys arrive as their C0 or DEL code.
    switch (codepoint) {
        case '\x1b': return named_key_word(TERMKEY_SYM_ESCAPE, modifiers, word);
        case '\r': return named_key_word(TERMKEY_SYM_ENTER, modifiers, word);
        case '\t': return named_key_word(TERMKEY_SYM_TAB, modifiers, word);
        case '\x7f':
        case '\b': return named_key_word(TERMKEY_SYM_BACKSPACE, modifiers, word);
        default: break;
    }
    if (codepoint < ' ' || codepoint > '~') return false;
    const char c = char(codepoint);
    const uint8_t scan = scan_code_of_character(c);
    if (scan == 0) return false;
    // With Alt the BIOS stores no character, but for the space bar.
    if (modifiers & alt) {
        const uint8_t own = alt_digit_scan(c);
        word = word_of(own ? own : scan, c == ' ' ? ' ' : 0);
        return true;
    }
    if (modifiers & ctrl) {
        if (is_letter(c)) {
            word = word_of(scan, control(c));
            return true;
        }
        // Ctrl with 2 (@), 6 (^), - (_), [, ] and \ types their control characters.
        switch (c) {
            case ' ':
            case '@':
            case '2': word = word_of(scan::two, control('@')); return true;
            case '^':
            case '6': word = word_of(scan::six, control('^')); return true;
            case '_':
            case '-': word = word_of(scan::minus, control('_')); return true;
            case '[': word = word_of(scan::left_bracket, control('[')); return true;
            case ']': word = word_of(scan::right_bracket, control(']')); return true;
            case '\\': word = word_of(scan::backslash, control('\\')); return true;
            default: return false;
        }
    }
    word = word_of(scan, uint8_t(c));
    return true;
}

}  // namespace

uint8_t scan_code_of_character(char c) {
    for (const KeyCap& k : key_caps)
        if (k.plain == c || k.shifted == c) return k.scan;
    return 0;
}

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
            return named_key_word(sym, key.modifiers, word) || cursor_key_word(sym, key.modifiers, word);
        }
        default: return false;
    }
}

}  // namespace host
