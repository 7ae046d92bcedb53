/*
 * Checks the emulated text screen by changing a Video and reading back its cells and cursor. Cells
 * lie in memory row by row as a character byte and an attribute byte, and video_cell returns them
 * as one word with the attribute on top, so a blank in attribute 07 is 0x0720. Rows and columns
 * count from 0, and positions outside the screen must change nothing.
 */
#include <gtest/gtest.h>

#include "../../common/host/pc/video.h"

namespace {

TEST(Video, ModeChangeClearsAndHomesTheCursor) {
    pc::Video video;
    pc::power_on(video);
    pc::video_put_cell(video, 3, 4, 'x', 0x1F);
    pc::video_set_cursor(video, 10, 20);
    // Moved away from its usual 6, so that the check below shows the mode change restoring the
    // shape.
    video.cursor_start = 0;
    pc::video_set_mode(video, 7);
    EXPECT_EQ(pc::video_cell(video, 3, 4), 0x0720);
    EXPECT_EQ(video.cursor_row, 0);
    EXPECT_EQ(video.cursor_column, 0);
    EXPECT_EQ(video.cursor_start, 6);
    EXPECT_EQ(video.cursor_end, 7);
}

TEST(Video, PositionsOffTheScreenAreIgnored) {
    pc::Video video;
    pc::power_on(video);
    pc::video_put_cell(video, 25, 0, 'x', 7);
    pc::video_put_cell(video, 0, 80, 'x', 7);
    pc::video_put_cell(video, -1, 0, 'x', 7);
    // The row is valid and the column is not; the position is refused as a whole.
    pc::video_set_cursor(video, 24, 80);
    EXPECT_EQ(video.cursor_column, 0);
    // Reading off the screen gives 0, which differs from a blank cell's 0x0720.
    EXPECT_EQ(pc::video_cell(video, 25, 0), 0);
    for (int i = 0; i < pc::video_memory_bytes; i += 2) ASSERT_EQ(video.cells[i], ' ');
}

TEST(Video, FortyColumnModesHaveShorterRows) {
    pc::Video video;
    pc::video_set_mode(video, 1);
    EXPECT_EQ(pc::video_columns(video), 40);
    pc::video_put_cell(video, 1, 0, 'x', 7);
    // Row 1 starts at byte 1 * 40 * 2 = 80; with 80 columns it would be 160.
    EXPECT_EQ(video.cells[80], 'x');
    pc::video_set_cursor(video, 0, 40);
    EXPECT_EQ(video.cursor_column, 0);
}

TEST(Video, ScrollMovesTheWindowUpAndBlanksWhatIsLeft) {
    pc::Video video;
    pc::power_on(video);
    // Each row gets its own letter, "A" for row 0 up to "Y" for row 24, so a moved cell shows
    // which row it came from.
    for (int row = 0; row < 25; ++row) pc::video_put_cell(video, row, 5, uint8_t('A' + row), 7);
    // The window is rows 2 to 10 of column 5. Scrolling by 3 moves rows 5 to 10 up to 2 to 7 and
    // blanks rows 8 to 10 with attribute 1E.
    pc::video_scroll_up(video, 2, 5, 10, 5, 3, 0x1E);
    EXPECT_EQ(pc::video_cell(video, 1, 5), 0x0742);  // above the window
    EXPECT_EQ(pc::video_cell(video, 2, 5), 0x0746);  // from row 5
    EXPECT_EQ(pc::video_cell(video, 7, 5), 0x074B);  // from row 10
    EXPECT_EQ(pc::video_cell(video, 8, 5), 0x1E20);
    EXPECT_EQ(pc::video_cell(video, 10, 5), 0x1E20);
    EXPECT_EQ(pc::video_cell(video, 11, 5), 0x074C);  // below it
    EXPECT_EQ(pc::video_cell(video, 2, 4), 0x0720);  // beside it

    pc::video_scroll_up(video, 0, 0, 99, 99, 0, 0x70);  // 0 clears; the window is clipped to the screen
    for (int i = 0; i < pc::video_memory_bytes; i += 2) ASSERT_EQ(video.cells[i + 1], 0x70);
}

TEST(Video, CursorOffTheScreenIsDamage) {
    pc::Video video;
    pc::power_on(video);
    EXPECT_FALSE(pc::video_damaged(video));
    // One past the last row, 24.
    video.cursor_row = 25;
    EXPECT_TRUE(pc::video_damaged(video));
}

}  // namespace
