/*
 * Turns the text of one key into the 16-bit word a program reads from the keyboard buffer. A raw
 * word is taken as it stands; for other texts the modifier prefixes are stripped into a bit mask
 * and the rest is matched as a name, a function key or a single character. The result is put
 * together as a key of the terminal library and handed to the host's mapping, so typed and named
 * keys share one set of rules. An empty optional at the end means that the text stands for no key.
 */
#include "key_names.h"

#include <strings.h>

#include <cstdlib>

#include "../host/terminal/keys_to_bios_words.h"

namespace panel {
namespace {

struct Name {
    const char* name;
    TermKeyType type;
    int code;  // a TermKeySym, a function key's number or a character
};

constexpr Name names[] = {
    {"Esc", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_ESCAPE},     {"Enter", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_ENTER},
    {"Tab", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_TAB},        {"Backspace", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_BACKSPACE},
    {"Space", TERMKEY_TYPE_UNICODE, ' '},                 {"Up", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_UP},
    {"Down", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DOWN},      {"Left", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_LEFT},
    {"Right", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_RIGHT},    {"Home", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HOME},
    {"End", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_END},        {"PgUp", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEUP},
    {"PgDn", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEDOWN},  {"Ins", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_INSERT},
    {"Del", TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DELETE},
};

struct Modifier {
    const char* prefix;
    int bit;
};

constexpr Modifier modifiers[] = {
    {"Shift-", TERMKEY_KEYMOD_SHIFT}, {"Ctrl-", TERMKEY_KEYMOD_CTRL}, {"Alt-", TERMKEY_KEYMOD_ALT}};

std::optional<uint16_t> raw_word(const std::string& key) {
    // Exactly four digits must follow the 0x. A shorter form such as "0x1C" is no raw word, and
    // plain_key then refuses it too.
    if (key.size() != 6 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X')) return std::nullopt;
    uint16_t word = 0;
    for (size_t i = 2; i < key.size(); ++i) {
        const char c = key[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "0x1C0D" goes through 0x1, 0x1C and
        // 0x1C0 to 0x1C0D.
        word = uint16_t(word << 4 | digit);
    }
    return word;
}

// The key without its modifiers, as the terminal library would have decoded it.
std::optional<TermKeyKey> plain_key(const std::string& key) {
    if (key.empty()) return std::nullopt;
    TermKeyKey decoded = {};
    for (const Name& n : names)
        if (strcasecmp(key.c_str(), n.name) == 0) {
            decoded.type = n.type;
            // The code is a union in the terminal library, and the type tells which member counts,
            // so the two must be set together. The table holds only these two types.
            if (n.type == TERMKEY_TYPE_KEYSYM)
                decoded.code.sym = TermKeySym(n.code);
            else
                decoded.code.codepoint = n.code;
            return decoded;
        }
    // One or two digits after the F. "F" alone falls through to the single characters, while "F0"
    // and "F13" pass this test and are refused by the range below.
    if ((key[0] == 'F' || key[0] == 'f') && key.size() >= 2 && key.size() <= 3 &&
        key.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int number = int(std::strtol(key.c_str() + 1, nullptr, 10));
        if (number < 1 || number > 12) return std::nullopt;
        decoded.type = TERMKEY_TYPE_FUNCTION;
        decoded.code.number = number;
        return decoded;
    }
    if (key.size() == 1 && host::scan_code_of_character(key[0]) != 0) {
        decoded.type = TERMKEY_TYPE_UNICODE;
        decoded.code.codepoint = key[0];
        return decoded;
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint16_t> key_word(const std::string& key) {
    if (const std::optional<uint16_t> word = raw_word(key)) return word;
    std::string rest = key;
    int held = 0;
    // Passes repeat until one strips nothing, so prefixes may come in any order: "Alt-Shift-Tab"
    // loses "Alt-" in the first pass and "Shift-" in the second.
    for (bool found = true; found && rest.size() > 1;) {
        found = false;
        for (const Modifier& m : modifiers) {
            const size_t length = std::char_traits<char>::length(m.prefix);
            // Something must remain after the prefix, so a bare "Ctrl-" is not stripped and ends
            // as an unknown key.
            if (rest.size() > length && strncasecmp(rest.c_str(), m.prefix, length) == 0) {
                held |= m.bit;
                rest.erase(0, length);
                found = true;
            }
        }
    }
    std::optional<TermKeyKey> decoded = plain_key(rest);
    if (!decoded) return std::nullopt;
    // A character with Shift is the key's shifted character, as the terminal sends it.
    if (decoded->type == TERMKEY_TYPE_UNICODE && (held & TERMKEY_KEYMOD_SHIFT)) {
        decoded->code.codepoint = host::shifted_character(char(decoded->code.codepoint));
        // The character itself now carries the Shift; leaving the bit set would apply it twice.
        held &= ~TERMKEY_KEYMOD_SHIFT;
    }
    decoded->modifiers = held;
    uint16_t word;
    if (!host::bios_word_for_key(*decoded, word)) return std::nullopt;
    return word;
}

}  // namespace panel
