/*
 * Checks how key names become keyboard buffer words, with the scan code in the high byte and the
 * character in the low byte. Names that mean no key must give no value.
 */
#include <gtest/gtest.h>

#include "../../../panel/key_names.h"

namespace {

TEST(PanelKeys, KeyNamesGiveBufferWords) {
    struct Case {
        const char* key;
        int word;  // -1: refused
    };
    // Names of keys and modifiers ignore case, but a single letter keeps it: a gives 0x1E61 and A
    // gives 0x1E41. In Ctrl-- the second hyphen is the key itself. A raw word needs exactly four
    // hex digits after 0x.
    const Case cases[] = {
        {"a", 0x1E61},          {"A", 0x1E41},          {"7", 0x0837},       {"Esc", 0x011B},
        {"esc", 0x011B},        {"Enter", 0x1C0D},      {"Tab", 0x0F09},     {"Backspace", 0x0E08},
        {"Space", 0x3920},      {"F1", 0x3B00},         {"F12", 0x8600},     {"Up", 0x48E0},
        {"PgDn", 0x51E0},       {"Ins", 0x52E0},        {"Del", 0x53E0},     {"Shift-a", 0x1E41},
        {"Shift-1", 0x0221},    {"Shift-Tab", 0x0F00},  {"Shift-F1", 0x5400}, {"Ctrl-c", 0x2E03},
        {"ctrl-Up", 0x8DE0},    {"Ctrl-Enter", 0x1C0A}, {"Alt-x", 0x2D00},   {"Alt-F4", 0x6B00},
        {"Alt-Ctrl-Del", 0xA300}, {"Ctrl--", 0x0C1F},   {"-", 0x0C2D},       {"0x1E61", 0x1E61},
        {"0XabCD", 0xABCD},     {"0x0000", 0x0000},     {"", -1},            {"F13", -1},
        {"F0", -1},             {"Shift-", -1},         {"Hyper-a", -1},     {"0x123", -1},
        {"Alt-Space", 0x3920},  {"Alt-Enter", 0x1CF0},  {"Alt-Backspace", 0x0EF0},
        {"0x12345", -1},        {"0xGGGG", -1},         {"\xC3\xA9", -1},    {"Escape", -1},
    };
    for (const Case& c : cases) {
        const std::optional<uint16_t> word = panel::key_word(c.key);
        // Refusal needs a mark outside the 16-bit range, because 0x0000 is a valid word.
        if (c.word < 0) {
            EXPECT_FALSE(word) << c.key;
        } else {
            ASSERT_TRUE(word) << c.key;
            EXPECT_EQ(*word, c.word) << std::hex << c.key;
        }
    }
}

}  // namespace
