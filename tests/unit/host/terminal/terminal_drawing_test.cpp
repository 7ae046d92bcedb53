/*
 * Checks the byte strings that bring a real terminal in step with the emulated PC's 25 by 80 text
 * screen. A ScreenRun changes the emulated screen and notes what it changed; draw then hands the
 * last view, the screen and the notes to host::screen_update and returns the bytes to send. The
 * view and the notes carry over from one draw to the next, so the order of calls matters. Screen
 * rows and terminal positions count from 0, while those in escape sequences count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../../host/terminal/cp437.h"
#include "../../../../host/terminal/terminal_drawing.h"
#include "../../../../host/terminal/terminal_traits.h"

namespace {

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Rows, then columns. The 25 by 80 picture fits here with room below it, is one row too tall for
// classic and too large both ways for small.
constexpr host::TerminalTraits tall = {30, 100, true, true};
constexpr host::TerminalTraits classic = {24, 80, true, true};
constexpr host::TerminalTraits small = {10, 40, true, true};
// With both flags off the drawing holds no escape sequences and box characters come out as ASCII.
constexpr host::TerminalTraits dumb = {24, 80, false, false};

// A run on the emulated screen, noting what it does as the video BIOS does.
struct ScreenRun {
    host::Picture now;
    host::ScreenChanges changes;
    host::TerminalView view;

    ScreenRun() {
        // The data area comes first because the video power-on takes it as an argument. The view
        // is taken last, so a run that changes nothing has nothing to draw.
        pc::power_on(now.area);
        pc::power_on(now.video, now.area);
        view = host::view_of(now);
    }
    void cursor(int row, int column) { pc::video_set_cursor(now.area, row, column); }
    // The screen as the run finds it: the cursor there.
    void found_at(int row, int column) {
        // The cursor moves before the view is taken, so this position counts as the run's start
        // and not as a change.
        cursor(row, column);
        view = host::view_of(now);
    }
    // Text written at the cursor, as the screen library writes: CR and LF move it, the screen scrolls at the bottom.
    void write(const std::string& text, uint8_t attribute = 0x07) {
        // The position is kept in locals and stored once at the end. Nothing wraps after column
        // 79, so a line must fit in the rest of its row.
        int row = pc::cursor_row(now.area), column = pc::cursor_column(now.area);
        for (const char c : text) {
            if (c == '\r') {
                column = 0;
            } else if (c == '\n') {
                if (row < pc::video_rows - 1) {
                    ++row;
                } else {
                    // At the bottom row the screen moves up and the row number stays. The note
                    // shifts the earlier written marks along with their text.
                    pc::video_scroll_up(now.video, now.area, 0, 0, pc::video_rows - 1, 79, 1, attribute);
                    host::note_window_scrolled(changes, now.area, 0, 0, pc::video_rows - 1, 79, 1);
                }
            } else {
                pc::video_put_cell(now.video, now.area, row, column, uint8_t(c), attribute);
                host::note_cell_written(changes, row, column);
                ++column;
            }
        }
        cursor(row, column);
    }
    // Put straight into video memory, as a full-screen job does.
    void put(int row, int column, const std::string& text, uint8_t attribute = 0x07) {
        for (const char c : text) {
            pc::video_put_cell(now.video, now.area, row, column, uint8_t(c), attribute);
            host::note_cell_written(changes, row, column++);
        }
        // Marks the run as a full-screen job: a terminal with cursor addressing is then cleared
        // first, instead of getting lines at its cursor. The emulated cursor has not moved.
        host::note_screen_taken(changes);
    }
    void clear() {
        // A line count of 0 blanks the whole window instead of scrolling it, and noting that over
        // the full screen also marks it as taken.
        pc::video_scroll_up(now.video, now.area, 0, 0, pc::video_rows - 1, 79, 0, 0x07);
        host::note_window_scrolled(changes, now.area, 0, 0, pc::video_rows - 1, 79, 0);
        cursor(0, 0);
    }
    void fill(char character, uint8_t attribute) {
        clear();
        for (int row = 0; row < pc::video_rows; ++row) put(row, 0, std::string(80, character), attribute);
    }
    std::string draw(const host::TerminalTraits& terminal, std::optional<host::TerminalPosition> at = std::nullopt,
                     bool run_ends = false) {
        return host::screen_update(view, now, changes, terminal, at, run_ends);
    }
};

TEST(TerminalDrawing, ARunThatWritesNoCellSendsItsCursorShapeAlone) {
    ScreenRun run;
    EXPECT_EQ(run.draw(tall), "") << "nothing changed, nothing sent";
    pc::set_cursor_shape(run.now.area, {0, 7});
    run.cursor(5, 5);
    EXPECT_FALSE(host::needs_terminal_cursor(run.view, run.changes, tall)) << "no text to place";
    EXPECT_EQ(run.draw(tall), "\x1b[2 q\x1b[?25h") << "no move, no cell";
    pc::set_cursor_shape(run.now.area, {0x20, 7});
    EXPECT_EQ(run.draw(tall), "\x1b[?25l");
}

TEST(TerminalDrawing, AShapeSetIsToldEvenWhenThePcHeldItAlready) {
    // A new terminal does not have the shape the emulated PC holds.
    for (const bool run_ends : {false, true}) {
        ScreenRun run;
        pc::set_cursor_shape(run.now.area, {0, 7});
        // The view already holds this shape, so comparing it with the screen shows no difference;
        // the note below is what makes the drawing send it.
        run.view = host::view_of(run.now);
        pc::set_cursor_shape(run.now.area, {0, 7});
        host::note_cursor_shape_set(run.changes);
        EXPECT_EQ(run.draw(tall, std::nullopt, run_ends), "\x1b[2 q\x1b[?25h");
        EXPECT_EQ(run.draw(tall, std::nullopt, run_ends), "") << "told once";
    }
}

TEST(TerminalDrawing, AHiddenCursorStillLeavesTheTerminalsCursorBelowTheText) {
    // The shell's prompt comes where the cursor is, on the line after a report.
    for (const uint8_t start_line : {uint8_t(6), uint8_t(0x20)}) {
        ScreenRun run;
        pc::set_cursor_shape(run.now.area, {start_line, 7});
        run.view = host::view_of(run.now);
        run.write("Current $20\r\n");
        const std::string sent = run.draw(tall, host::TerminalPosition{3, 0}, true);
        // Terminal row 3 is sent as 4, and the line end puts the cursor on 5. rfind at position 0
        // tests for a prefix, so bytes after it are not compared.
        EXPECT_EQ(sent.rfind("\x1b[4;1H\x1b[0mCurrent $20\x1b[5;1H", 0), 0u) << sent;
    }
}

TEST(TerminalDrawing, TextAtTheCursorAppearsWhereTheTerminalsCursorIs) {
    ScreenRun run;
    run.write("Current $67\r\n");
    ASSERT_TRUE(host::needs_terminal_cursor(run.view, run.changes, tall));
    EXPECT_EQ(run.draw(tall, host::TerminalPosition{12, 0}), "\x1b[13;1H\x1b[0mCurrent $67\x1b[14;1H");
    run.write("next");
    EXPECT_FALSE(host::needs_terminal_cursor(run.view, run.changes, tall)) << "placed once";
    EXPECT_EQ(run.draw(tall), "\x1b[14;1H\x1b[0mnext");
    // On a line with text before the cursor, the run's text starts on the next one.
    ScreenRun after_text;
    after_text.write("x");
    EXPECT_EQ(after_text.draw(tall, host::TerminalPosition{3, 5}), "\x1b[5;1H\x1b[0mx");
}

TEST(TerminalDrawing, LinesScrollTheTerminalAsTheCursorPassesItsBottom) {
    // The screen's cursor at its bottom row: the line end scrolls the screen and the terminal alike.
    ScreenRun run;
    run.found_at(24, 0);
    run.write("report\r\n");
    // Position 9 is the last of 10 rows, so a line feed there makes room first; the text then goes
    // on row 9 of the sequence and the cursor on row 10.
    EXPECT_EQ(run.draw(small, host::TerminalPosition{9, 0}), "\x1b[10;1H\n\x1b[9;1H\x1b[0mreport\x1b[10;1H")
        << "the new bottom row came in blank";
    // Higher up on the terminal the screen's scroll is the cursor's move down.
    ScreenRun higher;
    higher.found_at(24, 0);
    higher.write("report\r\n");
    const std::string moved = higher.draw(tall, host::TerminalPosition{3, 0});
    EXPECT_EQ(moved.rfind("\x1b[4;1H\x1b[0mreport\x1b[5;1H", 0), 0u) << moved;
    // A terminal that does not tell where its cursor is has it at its bottom.
    ScreenRun untold;
    untold.write("a\r\nb");
    EXPECT_EQ(untold.draw(small), "\x1b[10;1H\n\x1b[9;1H\x1b[0ma\x1b[10;1Hb");
}

TEST(TerminalDrawing, AFullScreenJobTakesTheTerminalAndLeavesThePromptBelowItsPicture) {
    ScreenRun run;
    run.clear();
    run.put(1, 0, "table");
    // This is the last row written, so the 24 terminal rows show screen rows 1 to 24 and row 0 is
    // left out.
    run.put(24, 0, "*****  PRESS ANY KEY  *****");
    EXPECT_FALSE(host::needs_terminal_cursor(run.view, run.changes, classic));
    const std::string waiting = run.draw(classic);
    EXPECT_EQ(waiting.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "cleared first";
    EXPECT_NE(waiting.find("\x1b[24;1H*****  PRESS"), std::string::npos) << "24 rows: the prompt on the last";
    EXPECT_NE(waiting.find("\x1b[2Jtable"), std::string::npos) << "row 1 at the top";
    EXPECT_EQ(waiting.substr(waiting.size() - 6), "\x1b[?25l") << "the cursor at the top left is off the terminal";
    // The run's end: the prompt row cleared, the cursor at its start.
    run.cursor(24, 0);
    run.put(24, 0, std::string(80, ' '));
    const std::string end = run.draw(classic, std::nullopt, true);
    EXPECT_EQ(end.find("PRESS"), std::string::npos);
    EXPECT_EQ(end.substr(end.size() - 18), "\x1b[24;1H\x1b[4 q\x1b[?25h") << "at the cleared row, shown again";
    // With text in the bottom row the prompt goes below it: the terminal scrolls.
    ScreenRun full;
    full.fill('x', 0x07);
    full.draw(classic);
    // The picture's last row is in use, so a line feed at row 24 scrolls in an empty row for the
    // prompt.
    EXPECT_EQ(full.draw(classic, std::nullopt, true), "\x1b[24;1H\n\x1b[4 q\x1b[?25h");
    ScreenRun tall_terminal;
    tall_terminal.fill('x', 0x07);
    const std::string below = tall_terminal.draw(tall, std::nullopt, true);
    EXPECT_EQ(below.substr(below.size() - 7), "\x1b[26;1H") << "the row below the picture";
}

TEST(TerminalDrawing, ASmallTerminalShowsTheRowsAroundTheRowWrittenLast) {
    ScreenRun run;
    run.clear();
    for (int row = 0; row < 24; ++row) run.put(row, 0, "row " + std::to_string(row));
    run.put(24, 0, "PRESS ANY KEY");
    // Ten rows ending at screen row 24 start at 24 - 10 + 1 = 15, so row 14 must be missing.
    const std::string shown = run.draw(small);
    EXPECT_NE(shown.find("\x1b[10;1HPRESS ANY KEY"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[2Jrow 15"), std::string::npos);
    EXPECT_EQ(shown.find("row 14"), std::string::npos);
    EXPECT_EQ(shown.find(";41H"), std::string::npos) << "40 columns";
}

TEST(TerminalDrawing, OnlyChangedCellsAreRedrawn) {
    ScreenRun run;
    run.fill(' ', 0x07);
    run.draw(tall);
    run.put(4, 9, "ab");
    run.put(7, 0, "\xC9", 0x4F);
    EXPECT_EQ(run.draw(tall), "\x1b[5;10H\x1b[0mab\x1b[8;1H\x1b[97;41m\xE2\x95\x94\x1b[0m\x1b[1;1H");
    EXPECT_EQ(run.draw(tall), "") << "nothing changed, nothing sent";
}

TEST(TerminalDrawing, FullRedrawInOneColourIsSmall) {
    ScreenRun run;
    run.fill('x', 0x1E);
    const std::string out = run.draw(tall);
    EXPECT_LE(out.size(), 8192u);
    EXPECT_EQ(count(out, "\x1b[93;44m"), 1) << "one colour code for one attribute";
    EXPECT_EQ(count(out, "x"), 2000);
    // Row 0 follows the clearing of the terminal and needs no move, which leaves 24 row moves and
    // one for the cursor.
    EXPECT_EQ(count(out, ";1H"), 25) << "a move per row after the first, and the cursor's";
}

TEST(TerminalDrawing, ATerminalWithoutCursorAddressingGetsTextAlone) {
    ScreenRun run;
    run.put(0, 0, "\xC9\xCD\xBB");
    run.put(1, 0, "\xBA \xBA");
    run.put(24, 0, "\xC8\xCD\xBC");
    const std::string grid = run.draw(dumb);
    EXPECT_EQ(grid.find('\x1b'), std::string::npos);
    std::string rows_between;
    // From row 1 down to row 24 takes 23 line ends; the empty rows between send no spaces.
    for (int row = 1; row < 24; ++row) rows_between += "\r\n";
    EXPECT_EQ(grid, "+=+\r\n| |" + rows_between + "+=+");
}

TEST(TerminalDrawing, TextTerminalPrintsEachRowOnce) {
    ScreenRun run;
    run.write("Current $67\r\n");
    EXPECT_EQ(run.draw(dumb), "Current $67\r\n");
    run.write("abc");
    EXPECT_EQ(run.draw(dumb), "abc");
    run.write("de");
    EXPECT_EQ(run.draw(dumb), "de") << "the row goes on where the printing stopped";
    run.cursor(0, 0);
    run.write("X");
    EXPECT_EQ(run.draw(dumb), "\r\nXurrent $67") << "written above: its row printed again on a new line";
}

TEST(TerminalDrawing, SignalsLeaveAndRetakeAFullScreenPicture) {
    ScreenRun run;
    run.clear();
    run.put(3, 0, "picture");
    run.draw(classic);
    // Leaving and returning work from the view alone. The picture ends at row 3, so the cursor
    // goes to row 4, sent as 5.
    EXPECT_EQ(host::leaving_bytes(run.view), "\x1b[5;1H\x1b[?25h") << "below the picture, the cursor shown";
    const std::string back = host::returning_bytes(run.view);
    EXPECT_EQ(back.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(back.find("\x1b[4;1Hpicture"), std::string::npos);
    ScreenRun lines;
    lines.write("x");
    lines.draw(classic, host::TerminalPosition{0, 0});
    EXPECT_EQ(host::leaving_bytes(lines.view), "") << "lines: the cursor is where the text ends";
    EXPECT_EQ(host::returning_bytes(lines.view), "");
}

TEST(TerminalDrawing, ScrolledWritesMoveWithTheScreen) {
    host::ScreenChanges changes;
    pc::DataArea area;
    pc::power_on(area);
    host::note_cell_written(changes, 24, 3);
    host::note_window_scrolled(changes, area, 0, 0, 24, 79, 1);
    // Marks are indexed by row * 80 + column. The cell at row 24 moves to row 23 and no further,
    // which the check of row 22 below confirms.
    EXPECT_TRUE(changes.written[23 * 80 + 3]);
    EXPECT_TRUE(changes.written[24 * 80 + 79]) << "the new bottom row";
    EXPECT_FALSE(changes.written[24 * 80 + 3 - 80 * 2]);
    EXPECT_EQ(changes.scrolled, 1);
    EXPECT_FALSE(changes.taken);
    host::note_window_scrolled(changes, area, 24, 0, 24, 79, 0);
    EXPECT_FALSE(changes.taken) << "a row cleared is no full-screen job";
    host::note_window_scrolled(changes, area, 0, 0, 24, 79, 0);
    EXPECT_TRUE(changes.taken);
}

TEST(TerminalDrawing, ColoursAndCursorStyles) {
    struct Colour {
        uint8_t attribute;
        const char* parameters;
    };
    // The low four bits give the text colour, the high four the background. The PC counts blue as
    // 1 and red as 4, ANSI the other way round, so 1Fh is 97;44, bright white on blue. 07h becomes
    // a plain reset.
    const Colour colours[] = {{0x07, "0"}, {0x1F, "97;44"}, {0x9E, "93;104"}, {0x40, "30;41"}, {0x63, "36;43"}, {0x70, "30;47"}};
    for (const Colour& c : colours) EXPECT_EQ(host::colour_parameters(c.attribute), c.parameters) << int(c.attribute);
    // The results are the terminal's steady styles: 2 is a block, 4 an underline and 6 a bar; 0
    // means no visible cursor.
    EXPECT_EQ(host::cursor_style(6, 7), 4);
    EXPECT_EQ(host::cursor_style(0, 7), 2);
    EXPECT_EQ(host::cursor_style(3, 7), 2) << "five of the eight lines: most of the cell";
    EXPECT_EQ(host::cursor_style(4, 7), 4) << "half the cell, at its bottom";
    EXPECT_EQ(host::cursor_style(0, 15), 2);
    EXPECT_EQ(host::cursor_style(1, 2), 6);
    EXPECT_EQ(host::cursor_style(0x26, 7), 0);
    EXPECT_EQ(host::cursor_style(7, 6), 0);
}

TEST(Cp437, GlyphsAsUtf8AndAsTheNearestAscii) {
    struct Glyph {
        uint8_t character;
        const char* utf8;
        char ascii;
    };
    // Codes 01h and 18h are drawn as their pictures, not passed on as control bytes, and 00h
    // becomes a space.
    const Glyph glyphs[] = {
        {0x00, " ", ' '},       {'A', "A", 'A'},        {0x01, "\u263A", 'o'}, {0x18, "\u2191", '^'},
        {0x7F, "\u2302", '^'},  {0x82, "\u00E9", 'e'},  {0x9C, "\u00A3", 'L'}, {0xB3, "\u2502", '|'},
        {0xBA, "\u2551", '|'},  {0xC4, "\u2500", '-'},  {0xCD, "\u2550", '='}, {0xC9, "\u2554", '+'},
        {0xCE, "\u256C", '+'},  {0xDB, "\u2588", '#'},  {0xE1, "\u00DF", 'B'}, {0xF8, "\u00B0", 'o'},
        {0xFE, "\u25A0", '#'},  {0xFF, "\u00A0", ' '},
    };
    for (const Glyph& g : glyphs) {
        EXPECT_EQ(host::glyph_utf8(g.character), g.utf8) << int(g.character);
        EXPECT_EQ(host::glyph_ascii(g.character), g.ascii) << int(g.character);
    }
}

TEST(TerminalTraits, Utf8IsToldByTheCharacterSetsName) {
    for (const char* name : {"UTF-8", "utf8", "Utf-8"}) EXPECT_TRUE(host::names_utf8(name)) << name;
    for (const char* name : {"ANSI_X3.4-1968", "ISO-8859-1", "", "UTF-16"}) EXPECT_FALSE(host::names_utf8(name)) << name;
}

}  // namespace
