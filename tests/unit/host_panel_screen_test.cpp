/*
 * Runs the panel's key, screen and video commands directly on emulated devices and checks their
 * results. A command gets its arguments, the device and output streams, and returns 0 when done, 1
 * for keys that do not fit and 2 for arguments it refuses. The tests read both the streams and the
 * device afterwards, since a refused key command must leave the buffer as it was.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../../common/host/panel/screen_commands.h"

namespace {

// A buffer word holds the scan code in its high byte and the character in its low byte: "a" is
// scan 1E with character 61. Shift-a changes the character alone, Alt-x clears it, and Ctrl-Up
// changes the scan code from 48 to 8D.
TEST(PanelKeys, KeyNamesGiveBufferWords) {
    struct Case {
        const char* key;
        // Wider than the 16-bit word, so that -1 cannot be taken for a real one; 0x0000 is a valid
        // word here.
        int word;  // -1: refused
    };
    // Names ignore case, while a single letter keeps its own. A raw word needs exactly four hex
    // digits after 0x. In "Ctrl--" the second dash is the key.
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
        {"0x12345", -1},        {"0xGGGG", -1},         {"\xC3\xA9", -1},    {"Escape", -1},
    };
    for (const Case& c : cases) {
        const std::optional<uint16_t> word = panel::key_word(c.key);
        if (c.word < 0) {
            EXPECT_FALSE(word) << c.key;
        } else {
            ASSERT_TRUE(word) << c.key;
            EXPECT_EQ(*word, c.word) << std::hex << c.key;
        }
    }
}

TEST(PanelKeys, MoreKeysThanTheBufferHoldsAreRefusedWhole) {
    pc::Keyboard keyboard;
    pc::power_on(keyboard);
    std::ostringstream out, err;
    EXPECT_EQ(panel::keys_command({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, keyboard, out, err), 0);
    // Ten keys are waiting and there is room for 5 more, so six are refused together and the count
    // stays 10.
    EXPECT_EQ(panel::keys_command({"1", "2", "3", "4", "5", "6"}, keyboard, out, err), 1);
    EXPECT_NE(err.str().find("room for 5"), std::string::npos) << err.str();
    EXPECT_EQ(pc::keyboard_count(keyboard), 10);
    // The valid "x" is not stored either: a bad name anywhere refuses the whole list.
    EXPECT_EQ(panel::keys_command({"x", "Nokey"}, keyboard, out, err), 2);
    EXPECT_EQ(panel::keys_command({}, keyboard, out, err), 2);
    EXPECT_EQ(pc::keyboard_count(keyboard), 10);
    uint16_t word;
    ASSERT_TRUE(pc::keyboard_take(keyboard, word));
    EXPECT_EQ(word, 0x1E61);
}

TEST(PanelScreen, TextAttributesAndRawBytes) {
    pc::Video video;
    pc::power_on(video);
    pc::video_put_cell(video, 0, 0, 0xC9, 0x1F);
    pc::video_put_cell(video, 0, 1, 'x', 0x07);
    pc::video_put_cell(video, 24, 79, '!', 0x70);
    std::ostringstream text, attributes, raw, err;
    ASSERT_EQ(panel::screen_command({}, video, text, err), 0);
    ASSERT_EQ(panel::screen_command({"--attributes"}, video, attributes, err), 0);
    ASSERT_EQ(panel::screen_command({"--raw"}, video, raw, err), 0);
    // Blanks at the end of a row are dropped, so the 23 empty rows are bare newlines, but the 79
    // blanks before the "!" stay. Byte C9 comes out as U+2554.
    EXPECT_EQ(text.str(), "\u2554x\n" + std::string(23, '\n') + std::string(79, ' ') + "!\n");
    const std::string first = attributes.str().substr(0, attributes.str().find('\n'));
    EXPECT_EQ(first.substr(0, 9), "1F 07 07 ");
    // Eighty two-digit values with a space between neighbours: 80 * 3 - 1 = 239 characters.
    EXPECT_EQ(first.size(), 80u * 3 - 1);
    EXPECT_EQ(attributes.str().substr(attributes.str().size() - 3), "70\n");
    EXPECT_EQ(raw.str().size(), 4000u);
    EXPECT_EQ(raw.str().substr(0, 4), "\xC9\x1Fx\x07");
    EXPECT_EQ(panel::screen_command({"--colour"}, video, text, err), 2);
}

TEST(PanelVideo, ShowsAndSetsTheMode) {
    pc::Video video;
    pc::power_on(video);
    pc::video_put_cell(video, 5, 5, 'x', 0x07);
    std::ostringstream out, err;
    ASSERT_EQ(panel::video_command({}, video, out, err), 0);
    EXPECT_EQ(out.str(), "03\n");
    // The argument is read as hexadecimal: "13" selects mode 0x13, not 13.
    ASSERT_EQ(panel::video_command({"13"}, video, out, err), 0);
    EXPECT_EQ(video.mode, 0x13);
    ASSERT_EQ(panel::video_command({"7"}, video, out, err), 0);
    EXPECT_EQ(video.mode, 7);
    EXPECT_EQ(pc::video_cell(video, 5, 5), 0x0720) << "a mode change clears the screen";
    for (const char* bad : {"", "100", "x", "-1"}) EXPECT_EQ(panel::video_command({bad}, video, out, err), 2) << bad;
    EXPECT_EQ(panel::video_command({"3", "4"}, video, out, err), 2);
}

}  // namespace
