/*
 * Drives the screen library on an emulated machine and checks the character and attribute cells,
 * the cursor and the keyboard state it leaves. The tests share one screen per machine, so the
 * helpers that read cells through the BIOS cursor put it back afterwards. Library positions are
 * column then row from 1, while the BIOS and the row helpers count from 0. The key line test at
 * the end needs no machine.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "../../../host/services/keyboard_bios.h"
#include "../../../host/machine/machine_state.h"
#include "../../../common/services.h"
#include "../../../zolma/key_codes.h"
#include "../../../zolma/screen.h"
#include "../host_fixture.h"

namespace {

// A scratch machine's screen, fresh in mode 3, with the library started on it.
class ScreenLibrary : public ScratchMachine {
protected:
    // The mode is set before start_screen, because start_screen takes its normal attribute from
    // the screen it finds; here that gives 0x07, on which the expected attributes of the tests
    // build.
    void SetUp() override {
        ScratchMachine::SetUp();
        start_machine("");
        bios::set_video_mode(3);
        start_screen();
    }
    static std::string row_text(int row) {
        const bios::CursorPosition cursor = bios::cursor_position();
        std::string text;
        for (int column = 0; column < 80; ++column) {
            bios::set_cursor_position({uint8_t(row), uint8_t(column)});
            // The low byte of a cell is its character; the cast drops the attribute in the high
            // byte.
            text += char(bios::read_cell_at_cursor());
        }
        bios::set_cursor_position(cursor);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static uint8_t attribute_at(int row, int column) {
        const bios::CursorPosition cursor = bios::cursor_position();
        bios::set_cursor_position({uint8_t(row), uint8_t(column)});
        const uint8_t attribute = uint8_t(bios::read_cell_at_cursor() >> 8);
        bios::set_cursor_position(cursor);
        return attribute;
    }
    // Converted to the library's order and base, so that it compares directly with the arguments
    // of move_cursor.
    static std::pair<int, int> cursor() {
        const bios::CursorPosition position = bios::cursor_position();
        return {position.column + 1, position.row + 1};
    }
};

TEST_F(ScreenLibrary, StartSwitchesAGraphicsModeToTextAndTakesTheNormalAttribute) {
    bios::set_video_mode(0x13);
    start_screen();
    EXPECT_EQ(bios::video_mode(), 3);

    // The normal attribute comes from the cell under the cursor: 0x9E without its blink bit 0x80
    // is 0x1E.
    bios::set_cursor_position({5, 5});
    bios::write_cell_at_cursor('x', 0x9E);  // blink is not part of the normal attribute
    start_screen();
    EXPECT_EQ(current_attribute(), 0x1E);
    set_text_color(2);
    normal_video();
    EXPECT_EQ(current_attribute(), 0x1E);
}

TEST_F(ScreenLibrary, ColourAndBackground) {
    struct Step {
        bool colour;
        int value;
        uint8_t attribute;
    };
    // Each step builds on the attribute before it. Colour 20 is 16 + 4: the 4 is the foreground
    // and the 16 sets the blink bit, giving 0x94. Background 9 keeps its low three bits, which is
    // 1 again, so nothing changes. Colour 143 is 128 + 15 and also blinks, and colour 3 switches
    // blinking off.
    const Step steps[] = {
        {true, 14, 0x0E}, {false, 1, 0x1E}, {true, 20, 0x94}, {false, 9, 0x94}, {true, 143, 0x9F}, {true, 3, 0x13},
    };
    for (const Step& s : steps) {
        if (s.colour)
            set_text_color(s.value);
        else
            set_text_background(s.value);
        EXPECT_EQ(current_attribute(), s.attribute) << s.value;
    }
}

TEST_F(ScreenLibrary, WriteActsOnControlCharactersAndWraps) {
    move_cursor(3, 2);
    // From column 3, "a" and "b" fill columns 3 and 4, BS steps back so that "c" replaces "b", BEL
    // leaves no cell, and CR puts "d" in column 1.
    screen_write("ab\bc\a\rd\n");
    EXPECT_EQ(row_text(1), "d ac");
    move_cursor(1, 3);
    EXPECT_EQ(cursor(), std::make_pair(1, 3));
    screen_write("\b");
    EXPECT_EQ(cursor(), std::make_pair(1, 3)) << "BS stops at column 1";
    // "x" and "y" take columns 79 and 80, and "z" wraps to column 1 of row 5.
    move_cursor(79, 4);
    set_text_color(4);
    screen_write("xyz");
    EXPECT_EQ(row_text(3).substr(78), "xy");
    EXPECT_EQ(row_text(4), "z");
    EXPECT_EQ(attribute_at(4, 0), 0x04);
    EXPECT_EQ(cursor(), std::make_pair(2, 5));
    // One past the last column, one past the last row, and one before the first column.
    move_cursor(81, 1);
    move_cursor(1, 26);
    move_cursor(0, 1);
    EXPECT_EQ(cursor(), std::make_pair(2, 5)) << "positions off the screen are ignored";
}

TEST_F(ScreenLibrary, BelowTheBottomRowTheScreenScrolls) {
    move_cursor(1, 1);
    screen_write("top");
    move_cursor(1, 25);
    screen_write("last");
    // Background 2 over the foreground 7 makes the 0x27 expected in the row that scrolls in.
    set_text_background(2);
    screen_write_line();
    EXPECT_EQ(cursor(), std::make_pair(1, 25));
    EXPECT_EQ(row_text(0), "") << "the top row left the screen";
    EXPECT_EQ(row_text(23), "last");
    EXPECT_EQ(attribute_at(24, 40), 0x27) << "the new row is blank in the current attribute";
    move_cursor(80, 25);
    screen_write("!");  // the last cell: the cursor moves on at once, and the screen scrolls
    EXPECT_EQ(row_text(23), std::string(79, ' ') + "!");
    EXPECT_EQ(row_text(22), "last");
    EXPECT_EQ(cursor(), std::make_pair(1, 25));
}

TEST_F(ScreenLibrary, ClearScreenAndLineEnd) {
    screen_write("some text");
    set_text_background(1);
    clear_screen();
    EXPECT_EQ(row_text(0), "");
    EXPECT_EQ(attribute_at(24, 79), 0x17);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    screen_write("0123456789");
    // Clearing begins at the cursor's own cell, so columns 1 to 3 keep "012" and their old
    // attribute 0x17.
    move_cursor(4, 1);
    set_text_background(4);
    clear_to_line_end();
    EXPECT_EQ(row_text(0), "012");
    EXPECT_EQ(attribute_at(0, 79), 0x47);
    EXPECT_EQ(attribute_at(0, 2), 0x17);
    EXPECT_EQ(cursor(), std::make_pair(4, 1));
}

TEST_F(ScreenLibrary, ReadKeyGivesExtendedKeysInTwoHalvesAndCtrlBreakAsThree) {
    // The high byte of a word is the scan code and the low byte the character. 0x3B00 has no
    // character, so it is read as 0 and then 0x3B; the all-zero word stands for Ctrl-Break and
    // reads as 3.
    for (const uint16_t word : {0x1E61, 0x3B00, 0x0000}) ASSERT_TRUE(host::type_ahead(word));
    EXPECT_TRUE(screen_key_pressed());
    EXPECT_EQ(screen_read_key(), 'a');
    EXPECT_EQ(screen_read_key(), 0);
    EXPECT_TRUE(screen_key_pressed()) << "the scan code is still to come";
    EXPECT_EQ(screen_read_key(), 0x3B);
    EXPECT_EQ(screen_read_key(), 3);
}

TEST_F(ScreenLibrary, CtrlBreakEndsTheRunAtTheNextWrite) {
    // This key is never read; it is there to show that the break empties the buffer.
    ASSERT_TRUE(host::type_ahead(0x1E61));
    move_cursor(1, 3);
    // The statement runs in a child process, which the signal ends. Bit 7 at 0x71 is the BIOS
    // break flag; the write still puts out its "x" before it acts on the flag.
    EXPECT_EXIT(
        {
            bios::write_data_area(0x71, 0x80);
            screen_write("x");
        },
        ::testing::KilledBySignal(SIGINT), "");
    // What the run left, as the next run finds it.
    host::start_new_run();
    EXPECT_EQ(row_text(2), "x^C");
    EXPECT_EQ(cursor(), std::make_pair(1, 4));
    EXPECT_EQ(pc::keyboard_count(host::machine_state().bda), 0) << "the keyboard buffer was emptied";
    // The flag must be down again, or the next run would begin with a break pending.
    EXPECT_EQ(bios::read_data_area(0x71) & 0x80, 0);
}

TEST(KeyLine, BothBytesInDecimalAndHex) {
    // The temporaries live until the end of the full expression, so the characters are still there
    // when std::string copies them.
    EXPECT_EQ(std::string(key_line(30, 97).text().chars, key_line(30, 97).length), "30 : 97  (hex 1E : 61)");
    EXPECT_EQ(std::string(key_line(0, 27).text().chars, key_line(0, 27).length), "0 : 27  (hex 00 : 1B)");
    EXPECT_EQ(std::string(key_line(255, 255).text().chars, key_line(255, 255).length), "255 : 255  (hex FF : FF)");
}

}  // namespace
