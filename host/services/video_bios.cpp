// The video BIOS over the emulated screen, drawn on the controlling terminal
// (terminal_drawing.h says how).
#include "video_bios.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "../../common/services.h"
#include "../machine/machine_state.h"
#include "../terminal/terminal.h"
#include "../terminal/terminal_drawing.h"
#include "../terminal/terminal_keys.h"
#include "../terminal/terminal_traits.h"
#include "../devices/video.h"
#include "../system/write_all.h"
#include "polling.h"

namespace {

// Mode 7 has its text at this segment, every other mode at the colour one; write_video_cell
// compares against them.
constexpr uint16_t monochrome_segment = 0xB000;
constexpr uint16_t colour_segment = 0xB800;

// Asked of machine_state at each use and not kept in a reference, because a wait such as the one
// in sound_bell hands the PC back in between.
pc::Video& memory() { return host::machine_state().video; }
pc::DataArea& area() { return host::machine_state().bda; }

host::Picture picture() { return {memory(), area()}; }

bool drawing = false;
// From the run's first change of the screen on: how the terminal shows it
// (at first, the screen as the run found it), and what changed since it was
// last drawn.
std::optional<host::TerminalView> view;
// Filled by the bios functions below through the note_ calls, and read by draw to work out the
// update.
host::ScreenChanges changes;

// Opened at the first call and kept for the run. A failure is kept too: the descriptor stays -1,
// and draw and sound_bell then write nothing.
int terminal_descriptor() {
    static const int descriptor = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return descriptor;
}

// Every change of the screen goes through here. The view has to be taken before the change is
// made, or the new contents would pass for what the terminal showed at the start. It also marks
// that the run touched the screen, without which draw does nothing.
template <class Change>
void change_screen(Change change) {
    if (!view) view = host::view_of(picture());
    change(memory(), area());
}

// Where the terminal's cursor stands, when the terminal tells.
std::optional<host::TerminalPosition> terminal_cursor(int descriptor) {
    host::TerminalKeys* const keys = host::terminal_keys();
    int row, column;
    // A terminal not taken raw would echo its answer, and hold it until Enter.
    if (!keys || !host::terminal_taken_raw() || !host::terminal_cursor_position(*keys, descriptor, row, column))
        return std::nullopt;
    return host::TerminalPosition{row, column};
}

void draw(bool run_ends) {
    if (!drawing || !view) return;
    const int descriptor = terminal_descriptor();
    if (descriptor < 0) return;
    // Marked before the view goes to needs_terminal_cursor and screen_update, so that both take it
    // into account.
    if (host::take_terminal_continued()) view->lost = true;
    const host::TerminalTraits terminal = host::terminal_traits(descriptor);
    // The terminal is asked for its cursor only when the update depends on it, since the question
    // means an exchange with the terminal.
    const std::optional<host::TerminalPosition> at =
        host::needs_terminal_cursor(*view, changes, terminal) ? terminal_cursor(descriptor) : std::nullopt;
    const std::string update = host::screen_update(*view, picture(), changes, terminal, at, run_ends);
    // At the run's end an empty update still goes on, so that the handover bytes set by an earlier
    // draw are cleared.
    if (update.empty() && !run_ends) return;
    host::write_all(descriptor, update.data(), update.size());
    if (run_ends)
        host::set_terminal_handover(descriptor, {}, {});
    else
        host::set_terminal_handover(descriptor, host::leaving_bytes(*view), host::returning_bytes(*view));
}

}  // namespace

void host::draw_on_terminal() { drawing = true; }

bool host::drawing_on_terminal() { return drawing; }

void host::draw_screen() { draw(false); }

void host::finish_screen() { draw(true); }

namespace bios {

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    change_screen([&](pc::Video&, pc::DataArea& area) {
        pc::set_cursor_shape(area, {start_line, end_line});
        host::note_cursor_shape_set(changes);
    });
}

uint16_t cursor_shape() {
    const pc::CursorShape shape = pc::cursor_shape(area());
    return uint16_t(shape.start_line << 8 | shape.end_line);
}

uint8_t video_mode() { return pc::video_mode(area()); }

uint8_t screen_columns() { return uint8_t(pc::video_columns(area())); }

void set_video_mode(uint8_t mode) {
    // The whole screen is noted as one window scrolled by 0 lines. The columns are read after the
    // mode is set, so the window has the new mode's width.
    change_screen([&](pc::Video& video, pc::DataArea& area) {
        pc::video_set_mode(video, area, mode);
        host::note_window_scrolled(changes, area, 0, 0, pc::video_rows - 1, pc::video_columns(area) - 1, 0);
    });
}

void set_cursor_position(CursorPosition position) {
    // No note is needed: the position is in the data area, which draw passes on with the picture.
    change_screen([&](pc::Video&, pc::DataArea& area) { pc::video_set_cursor(area, position.row, position.column); });
}

CursorPosition cursor_position() { return {uint8_t(pc::cursor_row(area())), uint8_t(pc::cursor_column(area()))}; }

// Reads do not go through change_screen, so a run that only looks at the screen never has it
// drawn.
uint16_t read_cell_at_cursor() {
    return pc::video_cell(memory(), area(), pc::cursor_row(area()), pc::cursor_column(area()));
}

void write_cell_at_cursor(uint8_t character, uint8_t attribute) {
    change_screen([&](pc::Video& video, pc::DataArea& area) {
        pc::video_put_cell(video, area, pc::cursor_row(area), pc::cursor_column(area), character, attribute);
        host::note_cell_written(changes, pc::cursor_row(area), pc::cursor_column(area));
    });
}

void scroll_up(CursorPosition top_left, CursorPosition bottom_right, uint8_t lines, uint8_t attribute) {
    change_screen([&](pc::Video& video, pc::DataArea& area) {
        pc::video_scroll_up(video, area, top_left.row, top_left.column, bottom_right.row, bottom_right.column, lines,
                            attribute);
        host::note_window_scrolled(changes, area, top_left.row, top_left.column, bottom_right.row, bottom_right.column,
                                   lines);
    });
}

void sound_bell() {
    // The terminal may keep the run waiting.
    host::hand_back_machine();
    // The screen is brought up to date first, so that the user hears the bell with the current
    // picture in view.
    host::draw_screen();
    if (terminal_descriptor() >= 0) host::write_all(terminal_descriptor(), "\a", 1);
}

// Video memory as the program addresses it, in rows of 160 bytes whatever the mode.
void write_video_cell(uint16_t segment, int row, int column, uint8_t character, uint8_t attribute) {
    const uint16_t text_segment = pc::video_mode(area()) == 7 ? monochrome_segment : colour_segment;
    // Two bytes a cell, the character and then its attribute: with 80 columns, row 1, column 5 is
    // at (80 + 5) * 2 = 170.
    const int offset = (row * pc::video_memory_columns + column) * 2;
    // A write to the other segment or outside video memory is dropped, and leaves the view
    // untaken.
    if (segment != text_segment || offset < 0 || offset >= pc::video_memory_bytes) return;
    change_screen([&](pc::Video& video, pc::DataArea& area) {
        video.cells[offset] = character;
        video.cells[offset + 1] = attribute;
        // A picture put straight into video memory is a full-screen job's.
        const int cell = offset / 2;
        // The memory row is not always the screen row: cell 85 is row 1, column 5 in 80 columns,
        // but row 2, column 5 in 40.
        host::note_cell_written(changes, cell / pc::video_columns(area), cell % pc::video_columns(area));
        host::note_screen_taken(changes);
    });
}

}  // namespace bios
