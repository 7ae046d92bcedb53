/*
 * Checks the emulated text screen: cells in video memory, and the mode, cursor and row length in
 * the BIOS data area. Tests start from a Screen, change it through the video calls or by writing
 * the data area directly, and read both back. A cell is a word with the attribute in the high byte
 * and the character in the low byte, so 0720h is a blank in attribute 07h.
 */
#include <gtest/gtest.h>

#include "../../../../host/devices/video.h"

namespace {

struct Screen {
    pc::Video video;
    pc::DataArea area;
    Screen() {
        // The area comes first because powering on the video takes it as an argument.
        pc::power_on(area);
        pc::power_on(video, area);
    }
};

TEST(Video, ModeChangeClearsAndHomesTheCursor) {
    Screen screen;
    pc::video_put_cell(screen.video, screen.area, 3, 4, 'x', 0x1F);
    pc::video_set_cursor(screen.area, 10, 20);
    pc::set_cursor_shape(screen.area, {0, 7});
    pc::video_set_mode(screen.video, screen.area, 7);
    EXPECT_EQ(pc::video_cell(screen.video, screen.area, 3, 4), 0x0720);
    EXPECT_EQ(pc::read_byte(screen.area, pc::bda::video_mode), 7);
    EXPECT_EQ(pc::read_word(screen.area, pc::bda::cursor_positions), 0);
    EXPECT_EQ(pc::read_word(screen.area, pc::bda::cursor_end_line), 0x0607);
}

TEST(Video, PositionsOffTheScreenAreIgnored) {
    Screen screen;
    pc::video_put_cell(screen.video, screen.area, 25, 0, 'x', 7);
    pc::video_put_cell(screen.video, screen.area, 0, 80, 'x', 7);
    pc::video_put_cell(screen.video, screen.area, -1, 0, 'x', 7);
    pc::video_set_cursor(screen.area, 24, 80);
    EXPECT_EQ(pc::cursor_column(screen.area), 0);
    EXPECT_EQ(pc::video_cell(screen.video, screen.area, 25, 0), 0);
    // Looks through the whole memory, since a column of 80 that was not refused could land at the
    // start of row 1.
    for (int i = 0; i < pc::video_memory_bytes; i += 2) ASSERT_EQ(screen.video.cells[i], ' ');
}

TEST(Video, FortyColumnModesHaveShorterRows) {
    Screen screen;
    pc::video_set_mode(screen.video, screen.area, 1);
    EXPECT_EQ(pc::read_word(screen.area, pc::bda::columns), 40);
    pc::video_put_cell(screen.video, screen.area, 1, 0, 'x', 7);
    // Row 1 starts after 40 cells of two bytes, at byte 80; with 80 columns it would be byte 160.
    EXPECT_EQ(screen.video.cells[80], 'x');
    pc::video_set_cursor(screen.area, 0, 40);
    EXPECT_EQ(pc::cursor_column(screen.area), 0);
}

// The data area is the one place of the mode, cursor and shape: what is
// written there is what the video BIOS uses.
TEST(Video, DataAreaWritesAreTheScreensOwn) {
    Screen screen;
    pc::write_word(screen.area, pc::bda::cursor_end_line, 0x200D);
    EXPECT_EQ(pc::cursor_shape(screen.area).start_line, 0x20);
    EXPECT_EQ(pc::cursor_shape(screen.area).end_line, 0x0D);
    pc::write_word(screen.area, pc::bda::cursor_positions, 0x1203);
    // The row is the high byte of the word and the column the low one, so 1203h is row 18, column
    // 3.
    EXPECT_EQ(pc::cursor_row(screen.area), 0x12);
    EXPECT_EQ(pc::cursor_column(screen.area), 3);
    pc::write_word(screen.area, pc::bda::columns, 0);
    EXPECT_EQ(pc::video_columns(screen.area), 80) << "no row is 0 columns long";
    pc::write_word(screen.area, pc::bda::columns, 200);
    EXPECT_EQ(pc::video_columns(screen.area), 80) << "nor longer than video memory's rows";
}

TEST(Video, ScrollMovesTheWindowUpAndBlanksWhatIsLeft) {
    Screen screen;
    pc::Video& video = screen.video;
    const pc::DataArea& area = screen.area;
    for (int row = 0; row < 25; ++row) pc::video_put_cell(video, area, row, 5, uint8_t('A' + row), 7);
    // The window is rows 2 to 10 of column 5 alone, moved up by 3. Row 2 gets the F of row 5, row
    // 7 gets the K of row 10, and rows 8 to 10 become blanks in attribute 1Eh.
    pc::video_scroll_up(video, area, 2, 5, 10, 5, 3, 0x1E);
    EXPECT_EQ(pc::video_cell(video, area, 1, 5), 0x0742);  // above the window
    EXPECT_EQ(pc::video_cell(video, area, 2, 5), 0x0746);  // from row 5
    EXPECT_EQ(pc::video_cell(video, area, 7, 5), 0x074B);  // from row 10
    EXPECT_EQ(pc::video_cell(video, area, 8, 5), 0x1E20);
    EXPECT_EQ(pc::video_cell(video, area, 10, 5), 0x1E20);
    EXPECT_EQ(pc::video_cell(video, area, 11, 5), 0x074C);  // below it
    EXPECT_EQ(pc::video_cell(video, area, 2, 4), 0x0720);   // beside it

    pc::video_scroll_up(video, area, 0, 0, 99, 99, 0, 0x70);  // 0 clears; the window is clipped to the screen
    for (int i = 0; i < pc::video_memory_bytes; i += 2) ASSERT_EQ(video.cells[i + 1], 0x70);
}

TEST(Video, CursorOffTheScreenIsDamage) {
    Screen screen;
    EXPECT_FALSE(pc::video_damaged(screen.area));
    // The byte at + 1 is the cursor's row, and 25 is the first row past the last one, 24.
    pc::write_byte(screen.area, pc::bda::cursor_positions + 1, 25);
    EXPECT_TRUE(pc::video_damaged(screen.area));
}

}  // namespace
