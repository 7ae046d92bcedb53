/*
 * Turns a terminal's terminfo entry into a table of byte sequences with the keys they stand for,
 * and matches input against such a table. The key capabilities are gathered first; the bytes of
 * kf13 then settle whether function keys are numbered after the VT220 or after xterm, and each
 * capability becomes a key by its bytes or by its name. Where capabilities share the same bytes,
 * the first one found stays. The table holds its own copies of the bytes, so the terminfo entry
 * can be freed before the table is returned.
 */
#include "terminfo_keys.h"

// unibilium's header declares C functions without saying so.
extern "C" {
#include <unibilium.h>
}

#include <cstring>
#include <iterator>

namespace host {
namespace {

constexpr int shift = TERMKEY_KEYMOD_SHIFT;
constexpr int ctrl = TERMKEY_KEYMOD_CTRL;
constexpr int function_keys = 12;  // F1 to F12 on a PC keyboard

// A key as libtermkey reports it: a named key's symbol or a function key's number.
TermKeyKey key_of(TermKeyType type, int sym_or_number, int modifiers) {
    TermKeyKey key = {};
    // The type tells a reader which member of the code union holds the value, so only that member
    // is filled in.
    key.type = type;
    if (type == TERMKEY_TYPE_FUNCTION)
        key.code.number = sym_or_number;
    else
        key.code.sym = TermKeySym(sym_or_number);
    key.modifiers = modifiers;
    return key;
}

TermKeyKey symbol_key(TermKeySym sym, int modifiers) { return key_of(TERMKEY_TYPE_KEYSYM, sym, modifiers); }
TermKeyKey function_key(int number, int modifiers) { return key_of(TERMKEY_TYPE_FUNCTION, number, modifiers); }

// Capabilities by their short names; the modifiers they imply.
struct NamedKey {
    const char* name;
    TermKeySym sym;
    int modifiers;
};

constexpr NamedKey named_keys[] = {
    {"kcuu1", TERMKEY_SYM_UP, 0},         {"kcud1", TERMKEY_SYM_DOWN, 0},     {"kcub1", TERMKEY_SYM_LEFT, 0},
    {"kcuf1", TERMKEY_SYM_RIGHT, 0},      {"khome", TERMKEY_SYM_HOME, 0},     {"kend", TERMKEY_SYM_END, 0},
    {"kich1", TERMKEY_SYM_INSERT, 0},     {"kdch1", TERMKEY_SYM_DELETE, 0},   {"kpp", TERMKEY_SYM_PAGEUP, 0},
    {"knp", TERMKEY_SYM_PAGEDOWN, 0},     {"kfnd", TERMKEY_SYM_FIND, 0},      {"kslt", TERMKEY_SYM_SELECT, 0},
    {"kbs", TERMKEY_SYM_BACKSPACE, 0},    {"kcbt", TERMKEY_SYM_TAB, shift},   {"kri", TERMKEY_SYM_UP, shift},
    {"kind", TERMKEY_SYM_DOWN, shift},    {"kent", TERMKEY_SYM_KPENTER, 0},   {"ka1", TERMKEY_SYM_KP7, 0},
    {"ka2", TERMKEY_SYM_KP8, 0},          {"ka3", TERMKEY_SYM_KP9, 0},        {"kb1", TERMKEY_SYM_KP4, 0},
    {"kb2", TERMKEY_SYM_KP5, 0},          {"kp5", TERMKEY_SYM_KP5, 0},        {"kb3", TERMKEY_SYM_KP6, 0},
    {"kc1", TERMKEY_SYM_KP1, 0},          {"kc2", TERMKEY_SYM_KP2, 0},        {"kc3", TERMKEY_SYM_KP3, 0},
    {"kpZRO", TERMKEY_SYM_KP0, 0},        {"kpDOT", TERMKEY_SYM_KPPERIOD, 0}, {"kpCMA", TERMKEY_SYM_KPCOMMA, 0},
    {"kpADD", TERMKEY_SYM_KPPLUS, 0},     {"kpSUB", TERMKEY_SYM_KPMINUS, 0},  {"kpMUL", TERMKEY_SYM_KPMULT, 0},
    {"kpDIV", TERMKEY_SYM_KPDIV, 0},
};

// The shifted keys of standard terminfo (kLFT ...) and the extended names
// after xterm (kUP, kUP3 ...): the key's name, then a modifier digit.
constexpr NamedKey modified_keys[] = {
    {"kUP", TERMKEY_SYM_UP, 0},     {"kDN", TERMKEY_SYM_DOWN, 0},    {"kLFT", TERMKEY_SYM_LEFT, 0},
    {"kRIT", TERMKEY_SYM_RIGHT, 0}, {"kHOM", TERMKEY_SYM_HOME, 0},   {"kEND", TERMKEY_SYM_END, 0},
    {"kIC", TERMKEY_SYM_INSERT, 0}, {"kDC", TERMKEY_SYM_DELETE, 0},  {"kPRV", TERMKEY_SYM_PAGEUP, 0},
    {"kNXT", TERMKEY_SYM_PAGEDOWN, 0}, {"kFND", TERMKEY_SYM_FIND, 0}, {"kSLT", TERMKEY_SYM_SELECT, 0},
};

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 (libtermkey's bits).
constexpr int first_modifier_digit = '2', last_modifier_digit = '8';

// Letter case matters: kend is End, while kEND is Shift+End. The key is written only when the
// result is true.
bool named_key(std::string_view name, TermKeyKey& key) {
    for (const NamedKey& k : named_keys)
        if (name == k.name) {
            key = symbol_key(k.sym, k.modifiers);
            return true;
        }
    for (const NamedKey& k : modified_keys) {
        const size_t length = std::strlen(k.name);
        // A name shorter than the table's yields a shorter piece here and so cannot match, which
        // keeps the index into name below within its bounds.
        if (name.substr(0, length) != k.name) continue;
        if (name.size() == length) {
            key = symbol_key(k.sym, shift);
            return true;
        }
        if (name.size() == length + 1 && name[length] >= first_modifier_digit && name[length] <= last_modifier_digit) {
            // The digit less '1' is the modifier bits themselves: kLFT5 gives 4, Ctrl+Left, and
            // kLFT8 gives 7, Shift+Alt+Ctrl+Left.
            key = symbol_key(k.sym, name[length] - '1');
            return true;
        }
    }
    return false;
}

// kfN's number; 0 for another name.
int function_key_number(std::string_view name) {
    // One or two digits only, so the number stays at 99 or below. kfnd has the right length but
    // fails on its letters and is left to named_key; kf0 gives 0 like any other name.
    if (name.size() < 3 || name.size() > 4 || name.substr(0, 2) != "kf") return 0;
    int number = 0;
    for (const char c : name.substr(2)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Terminfo's numbering after xterm: groups of twelve with Shift, Ctrl,
// Ctrl+Shift, Alt and Alt+Shift added.
bool xterm_function_key(int number, TermKeyKey& key) {
    constexpr int groups[] = {0, shift, ctrl, ctrl | shift, TERMKEY_KEYMOD_ALT, TERMKEY_KEYMOD_ALT | shift};
    // Six groups of twelve end at 72. Counting from 0 splits a number into group and key: 13 gives
    // 12 / 12 = 1 and 12 % 12 + 1 = 1, Shift+F1; 63 gives group 5 and key 3, Alt+Shift+F3.
    if (number < 1 || number > function_keys * int(std::size(groups))) return false;
    key = function_key((number - 1) % function_keys + 1, groups[(number - 1) / function_keys]);
    return true;
}

// The VT220's key codes (CSI code ~), with the PC keys they are on.
struct Vt220Key {
    int code;
    TermKeyType type;
    int sym_or_number;
    int modifiers;
};

constexpr Vt220Key vt220_keys[] = {
    {1, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_FIND, 0},     {2, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_INSERT, 0},
    {3, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DELETE, 0},   {4, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SELECT, 0},
    {5, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEUP, 0},   {6, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEDOWN, 0},
    {7, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HOME, 0},     {8, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_END, 0},
    {11, TERMKEY_TYPE_FUNCTION, 1, 0},  {12, TERMKEY_TYPE_FUNCTION, 2, 0},  {13, TERMKEY_TYPE_FUNCTION, 3, 0},
    {14, TERMKEY_TYPE_FUNCTION, 4, 0},  {15, TERMKEY_TYPE_FUNCTION, 5, 0},  {17, TERMKEY_TYPE_FUNCTION, 6, 0},
    {18, TERMKEY_TYPE_FUNCTION, 7, 0},  {19, TERMKEY_TYPE_FUNCTION, 8, 0},  {20, TERMKEY_TYPE_FUNCTION, 9, 0},
    {21, TERMKEY_TYPE_FUNCTION, 10, 0}, {23, TERMKEY_TYPE_FUNCTION, 11, 0}, {24, TERMKEY_TYPE_FUNCTION, 12, 0},
    // F13 to F20: the shifted F3 to F10 (the shifted F1 and F2 send F11 and F12's codes).
    {25, TERMKEY_TYPE_FUNCTION, 3, shift}, {26, TERMKEY_TYPE_FUNCTION, 4, shift},
    {28, TERMKEY_TYPE_FUNCTION, 5, shift}, {29, TERMKEY_TYPE_FUNCTION, 6, shift},
    {31, TERMKEY_TYPE_FUNCTION, 7, shift}, {32, TERMKEY_TYPE_FUNCTION, 8, shift},
    {33, TERMKEY_TYPE_FUNCTION, 9, shift}, {34, TERMKEY_TYPE_FUNCTION, 10, shift},
};

// rxvt's finals for a VT220 key: ~ alone, $ Shift, ^ Ctrl, @ Ctrl+Shift.
struct Final {
    char final;
    int modifiers;
};
constexpr Final rxvt_finals[] = {{'~', 0}, {'$', shift}, {'^', ctrl}, {'@', ctrl | shift}};

std::string csi(int code, char final) { return "\x1b[" + std::to_string(code) + final; }

// A sequence CSI code final of a VT220 key; false for any other.
bool vt220_key(std::string_view bytes, TermKeyKey& key) {
    for (const Vt220Key& k : vt220_keys)
        for (const Final& f : rxvt_finals)
            if (bytes == csi(k.code, f.final)) {
                // The modifiers of the code and of the final are joined: ESC [ 25 ^ is F3 with
                // Shift from its code and Ctrl from its final. With $ the Shift is there already,
                // so ESC [ 25 $ is the same key as ESC [ 25 ~.
                key = key_of(k.type, k.sym_or_number, k.modifiers | f.modifiers);
                return true;
            }
    return false;
}

// Both views point into the terminfo entry and hold only until unibi_destroy.
struct Capability {
    std::string_view name;
    std::string_view bytes;
};

std::vector<Capability> key_capabilities(const unibi_term* entry) {
    std::vector<Capability> found;
    const auto add = [&](const char* name, const char* bytes) {
        // Key capabilities have names that begin with k. One the entry lacks has null bytes and is
        // left out; a name that stands for no key here, such as kmous, is dropped later, when no
        // key is found for it.
        if (name && bytes && name[0] == 'k' && bytes[0] != '\0') found.push_back({name, bytes});
    };
    // The begin and end values only mark the range and name no string themselves. Standard
    // capabilities are listed before the extended ones, so they win where both have the same
    // bytes.
    for (int s = unibi_string_begin_ + 1; s < unibi_string_end_; ++s)
        add(unibi_short_name_str(unibi_string(s)), unibi_get_str(entry, unibi_string(s)));
    for (size_t e = 0; e < unibi_count_ext_str(entry); ++e)
        add(unibi_get_ext_str_name(entry, e), unibi_get_ext_str(entry, e));
    return found;
}

// Empty when the entry has no such capability, which compares unequal to any real sequence.
std::string_view capability(const std::vector<Capability>& capabilities, std::string_view name) {
    for (const Capability& c : capabilities)
        if (c.name == name) return c.bytes;
    return {};
}

bool known(const std::vector<KeySequence>& sequences, std::string_view bytes) {
    for (const KeySequence& s : sequences)
        if (s.bytes == bytes) return true;
    return false;
}

// Bytes already in the table keep their first key, so the order of the calls decides between two
// keys.
void add(std::vector<KeySequence>& sequences, std::string_view bytes, const TermKeyKey& key) {
    if (!known(sequences, bytes)) sequences.push_back({std::string(bytes), key});
}

}  // namespace

std::vector<KeySequence> terminfo_key_sequences(const char* term) {
    std::vector<KeySequence> sequences;
    unibi_term* const entry = term && *term ? unibi_from_term(term) : nullptr;
    if (!entry) return sequences;
    const std::vector<Capability> capabilities = key_capabilities(entry);
    constexpr int vt220_f13 = 25;
    // An entry whose kf13 is ESC [ 25 ~ follows the VT220, where that code is on Shift+F3; under
    // xterm's numbering kf13 would be Shift+F1. Without a kf13 xterm's numbering holds.
    const bool vt220_numbering = capability(capabilities, "kf13") == csi(vt220_f13, '~');
    bool rxvt_finals_used = false;
    for (const Capability& c : capabilities) {
        // One byte is a C0 control or DEL; of those only Backspace's is a key of its own here.
        if (c.bytes.size() == 1 && c.name != "kbs") continue;
        TermKeyKey key;
        const int number = function_key_number(c.name);
        // Here the bytes come before the name: kf25 sent as ESC [ 11 ^ becomes Ctrl+F1 by code 11
        // and its final, whatever the 25 would mean elsewhere.
        if (vt220_numbering && vt220_key(c.bytes, key)) {
            rxvt_finals_used = rxvt_finals_used || c.bytes.back() != '~';
        } else if (number > 0 && vt220_numbering) {
            // The bytes fit no VT220 code, so the number is all there is to go by, and past 12 it
            // does not tell which PC key is meant.
            if (number > function_keys) continue;
            key = function_key(number, 0);
        } else if (number > 0) {
            if (!xterm_function_key(number, key)) continue;
        } else if (!named_key(c.name, key)) {
            continue;
        }
        add(sequences, c.bytes, key);
    }
    // One final other than ~ shows that the terminal marks modifiers this way, so the other pairs
    // of code and final are added too, even those the entry does not list. Coming last, they leave
    // the keys taken from the entry as they are.
    if (rxvt_finals_used)
        for (const Vt220Key& k : vt220_keys)
            for (const Final& f : rxvt_finals) {
                TermKeyKey key;
                const std::string bytes = csi(k.code, f.final);
                if (vt220_key(bytes, key)) add(sequences, bytes, key);
            }
    unibi_destroy(entry);
    return sequences;
}

// Compares the start of the input with each sequence. With ESC [ A in the table, the input ESC [
// has no whole match but a longer one possible, while ESC [ A x matches whole, with x left over.
// The result points into the given vector, which must outlive it unchanged.
SequenceMatch match_key_sequence(const std::vector<KeySequence>& sequences, std::string_view bytes) {
    SequenceMatch match;
    for (const KeySequence& s : sequences) {
        if (s.bytes.size() > bytes.size()) {
            // The input so far is the start of this sequence, so more bytes could still complete
            // it. Empty input is the start of every sequence.
            if (s.bytes.compare(0, bytes.size(), bytes) == 0) match.longer_possible = true;
        } else if (bytes.compare(0, s.bytes.size(), s.bytes) == 0) {
            // The longest whole match wins, so a sequence that begins with a shorter one is not
            // cut off at the shorter key.
            if (!match.whole || match.whole->bytes.size() < s.bytes.size()) match.whole = &s;
        }
    }
    return match;
}

}  // namespace host
