// The text screen drawn on a terminal that is the user's too, so that it
// shows the PC's screen only as far as a run draws on it:
// - a run that writes no cell sends only its cursor's shape (DECSCUSR, or
//   hidden with DECTCEM);
// - text written at the cursor appears where the terminal's cursor stood
//   when the run first wrote, and scrolls the terminal as a line-oriented
//   program's output does (lines);
// - a full-screen job (the whole screen cleared, the mode set, video memory
//   written directly) takes the terminal, cleared, and leaves its picture
//   there, the cursor shown below it at the run's end (full screen); a
//   terminal of fewer than 25 rows shows those around the row written last,
//   so that the row being written, a prompt such as PRESS ANY KEY, is in view;
// - a terminal without cursor addressing gets the rows written as lines of
//   text, no escape sequence (text).
// Glyphs of code page 437 as UTF-8, or the nearest ASCII; attributes as SGR
// colours (bit 7 a bright background, as on a display set for bright
// backgrounds rather than blinking; 07h, the PC's normal grey on black, in
// the terminal's own colours).
#pragma once

#include <bitset>
#include <optional>
#include <string>

#include "../devices/video.h"

namespace host {

// A screen as it stands: video memory and the data area that holds its
// mode, cursor and shape.
struct Picture {
    pc::Video video;
    pc::DataArea area;
};

// What a run did to the screen since it was last drawn, as the video BIOS notes it.
struct ScreenChanges {
    std::bitset<pc::video_rows * pc::video_memory_columns> written;  // by row and column of the mode
    int scrolled = 0;   // rows the whole screen moved up
    bool taken = false; // a full-screen job
    int last_row = -1;  // the row written last
    // The cursor's shape set: told to the terminal even when the PC held it
    // already, since the terminal is not the PC's screen.
    bool shape_set = false;
};

void note_cell_written(ScreenChanges& changes, int row, int column);
// A window cleared or moved up, each of its cells written; the whole screen
// cleared is a full-screen job.
void note_window_scrolled(ScreenChanges& changes, const pc::DataArea& area, int top, int left, int bottom, int right,
                          int lines);
// A mode set, or video memory written directly.
void note_screen_taken(ScreenChanges& changes);
void note_cursor_shape_set(ScreenChanges& changes);

struct TerminalTraits {
    int rows;
    int columns;
    bool addressing;  // cursor addressing (terminfo's cup)
    bool utf8;        // the locale's character set
};

struct TerminalPosition {
    int row;
    int column;
};

// How the terminal shows the screen, from one drawing to the next.
struct TerminalView {
    enum Kind { nothing_written, lines, full_screen, text } kind = nothing_written;
    // The screen as last drawn, or as the run found it before it drew.
    Picture shown;
    int offset = 0;  // lines: the terminal row of the screen's row 0
    int top = 0;     // full screen: the first row of the screen shown
    TerminalTraits drawn_on = {};
    bool cursor_visible = true;  // on the terminal
    // Text: the row and column the printing has reached; none on a fresh line.
    std::optional<TerminalPosition> printed;
    // The terminal was someone else's meanwhile (the run was stopped).
    bool lost = false;
};

TerminalView view_of(const Picture& found);

// Whether the next drawing must know where the terminal's cursor stands:
// text is about to be drawn at the cursor, for the first time or after the
// run was stopped.
bool needs_terminal_cursor(const TerminalView& view, const ScreenChanges& changes, const TerminalTraits& terminal);

// The bytes that bring the terminal up to date with `now`, and the view
// after them; the changes are used up. `at_cursor` is where the terminal's
// cursor stands when needs_terminal_cursor said so, if it told. At the run's
// end a full-screen picture leaves the cursor below it.
std::string screen_update(TerminalView& view, const Picture& now, ScreenChanges& changes,
                          const TerminalTraits& terminal, std::optional<TerminalPosition> at_cursor, bool run_ends);

// What a signal that takes the terminal from the run writes (the cursor
// shown, below a full-screen picture), and what SIGCONT writes when the run
// gets it back (the picture again, the cursor as the run had it).
std::string leaving_bytes(const TerminalView& view);
std::string returning_bytes(const TerminalView& view);

// SGR parameters of an attribute: "3f;4b", bright colours as 9f and 10b; "0"
// for 07h.
std::string colour_parameters(uint8_t attribute);

// DECSCUSR's shape for the cursor's scan lines: 2 block, 4 underline, 6 bar;
// 0 for a hidden cursor.
int cursor_style(uint8_t start_line, uint8_t end_line);

}  // namespace host
