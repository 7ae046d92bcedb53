/*
 * Checks the escape sequences that take a terminal from one picture of the emulated screen to the
 * next, along with the glyph, colour and cursor helpers. screen_update gets the picture already
 * shown, or null for a full redraw, then the new picture and the terminal's rows and columns. Most
 * pairs are copies that differ in a few cells or in the cursor, so the output should hold that
 * difference and nothing more.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../host/terminal/cp437.h"
#include "../../host/terminal/terminal_drawing.h"

namespace {

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The data area is set up first, because the video's own power-on is handed that area.
pc::Picture powered_on() {
    pc::Picture picture;
    pc::power_on(picture.area);
    pc::power_on(picture.video, picture.area);
    return picture;
}

void put_cell(pc::Picture& picture, int row, int column, uint8_t character, uint8_t attribute) {
    pc::video_put_cell(picture.video, picture.area, row, column, character, attribute);
}

pc::Picture filled(uint8_t character, uint8_t attribute) {
    pc::Picture picture = powered_on();
    for (int row = 0; row < pc::video_rows; ++row)
        for (int column = 0; column < 80; ++column) put_cell(picture, row, column, character, attribute);
    return picture;
}

TEST(TerminalDrawing, FullRedrawInOneColourIsSmall) {
    const pc::Picture now = filled('x', 0x1E);
    const std::string out = pc::screen_update(nullptr, now, {25, 80});
    EXPECT_LE(out.size(), 8192u);
    EXPECT_EQ(count(out, "\x1b[93;44m"), 1) << "one colour code for one attribute";
    // 25 rows of 80 columns make 2000 cells.
    EXPECT_EQ(count(out, "x"), 2000);
    EXPECT_EQ(count(out, "H"), 26) << "a move per row, and the cursor's";
}

TEST(TerminalDrawing, OnlyChangedCellsAreSent) {
    const pc::Picture shown = filled(' ', 0x07);
    pc::Picture now = shown;
    put_cell(now, 4, 9, 'a', 0x07);
    put_cell(now, 4, 10, 'b', 0x07);
    put_cell(now, 7, 0, 0xC9, 0x4F);
    const std::string out = pc::screen_update(&shown, now, {25, 80});
    // Terminal positions count from 1, so row 4, column 9 is "5;10H". The "b" needs neither a move
    // nor a colour, as it follows the "a" in the same attribute. At the end the colour is reset
    // and the cursor goes back to its own place.
    EXPECT_EQ(out, "\x1b[5;10H\x1b[37;40mab\x1b[8;1H\x1b[97;41m\xE2\x95\x94\x1b[0m\x1b[1;1H");
    EXPECT_EQ(pc::screen_update(&now, now, {25, 80}), "") << "nothing changed, nothing sent";
}

TEST(TerminalDrawing, SmallerTerminalShowsWhatFits) {
    const pc::Picture now = filled('x', 0x07);
    pc::Picture shown = now;
    put_cell(shown, 0, 0, 'y', 0x07);
    const std::string out = pc::screen_update(nullptr, now, {10, 40});
    // Only the top left 10 rows of 40 columns fit, which makes 400 cells, and no move may address
    // row 11 or column 41.
    EXPECT_EQ(count(out, "x"), 400);
    EXPECT_EQ(out.find("\x1b[11;"), std::string::npos);
    EXPECT_EQ(out.find(";41H"), std::string::npos);
}

TEST(TerminalDrawing, CursorPositionAndShape) {
    const pc::Picture shown = powered_on();
    pc::Picture now = shown;
    pc::video_set_cursor(now.area, 2, 3);
    EXPECT_EQ(pc::screen_update(&shown, now, {25, 80}), "\x1b[3;4H");
    pc::Picture hidden = now;
    // Bit 0x20 in the start line hides the cursor.
    pc::set_cursor_shape(hidden.area, {0x20, 7});
    EXPECT_EQ(pc::screen_update(&now, hidden, {25, 80}), "\x1b[?25l");
    pc::Picture block = now;
    pc::set_cursor_shape(block.area, {0, 7});
    // Coming back from hidden sends position, shape and then visibility, so the cursor appears
    // only once it is right.
    EXPECT_EQ(pc::screen_update(&hidden, block, {25, 80}), "\x1b[3;4H\x1b[2 q\x1b[?25h");
    pc::Picture off_terminal = block;
    pc::video_set_cursor(off_terminal.area, 20, 3);
    // Row 20 does not exist on a terminal of ten rows, so the cursor is hidden instead of being
    // drawn elsewhere.
    EXPECT_EQ(pc::screen_update(&block, off_terminal, {10, 80}), "\x1b[?25l");
}

TEST(TerminalDrawing, ColoursAndCursorStyles) {
    struct Colour {
        uint8_t attribute;
        const char* parameters;
    };
    // The PC has blue in bit 0 and red in bit 2, the terminal the other way round: background 4
    // becomes 41 and background 1 becomes 44. The top bit is a bright background, not blinking, so
    // 9E gives 104.
    const Colour colours[] = {{0x07, "37;40"}, {0x1F, "97;44"}, {0x9E, "93;104"}, {0x40, "30;41"}, {0x63, "36;43"}};
    for (const Colour& c : colours) EXPECT_EQ(pc::colour_parameters(c.attribute), c.parameters) << int(c.attribute);
    // Results are the terminal's steady shapes, 2 for block, 4 for underline and 6 for bar. 0
    // means no cursor, as when bit 0x20 is set or the start line lies after the end line.
    EXPECT_EQ(pc::cursor_style(6, 7), 4);
    EXPECT_EQ(pc::cursor_style(0, 7), 2);
    EXPECT_EQ(pc::cursor_style(3, 7), 2) << "five of the eight lines: most of the cell";
    EXPECT_EQ(pc::cursor_style(4, 7), 4) << "half the cell, at its bottom";
    EXPECT_EQ(pc::cursor_style(0, 15), 2);
    EXPECT_EQ(pc::cursor_style(1, 2), 6);
    EXPECT_EQ(pc::cursor_style(0x26, 7), 0);
    EXPECT_EQ(pc::cursor_style(7, 6), 0);
}

TEST(Cp437, GlyphsAsUtf8) {
    // Code 0 is drawn as a blank, and codes below 0x20 have glyphs of their own; sent as they are,
    // they would act as control characters.
    EXPECT_EQ(pc::glyph_utf8(0), " ");
    EXPECT_EQ(pc::glyph_utf8('A'), "A");
    EXPECT_EQ(pc::glyph_utf8(0x01), "\u263A");
    EXPECT_EQ(pc::glyph_utf8(0x7F), "\u2302");
    EXPECT_EQ(pc::glyph_utf8(0x82), "\u00E9");
    EXPECT_EQ(pc::glyph_utf8(0xDB), "\u2588");
    EXPECT_EQ(pc::glyph_utf8(0xFE), "\u25A0");
}

}  // namespace
