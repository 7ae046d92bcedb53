#include "terminal_drawing.h"

#include <algorithm>

#include "cp437.h"

namespace host {
namespace {

// The PC's colour order (blue, green, cyan, red, ...) in ANSI's (red, green, yellow, blue, ...).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t bright_foreground = 0x08;
constexpr uint8_t bright_background = 0x80;
constexpr uint8_t background_bits = 0xF0;
constexpr int unknown = -1;

uint16_t cell(const Picture& picture, int row, int column) { return video_cell(picture.video, picture.area, row, column); }
uint8_t character_of(uint16_t cell) { return uint8_t(cell); }
uint8_t attribute_of(uint16_t cell) { return uint8_t(cell >> 8); }

// A character that shows nothing: NUL, the blank, and FFh (a blank in code page 437).
bool blank_character(uint8_t character) { return character == 0x00 || character == ' ' || character == 0xFF; }
// A cell that shows nothing on a cleared terminal.
bool blank_cell(uint16_t cell) { return blank_character(character_of(cell)) && attribute_of(cell) == pc::blank_cell_attribute; }
// A cell that shows something on the PC's display: a glyph or a background.
bool visible_cell(uint16_t cell) {
    return !blank_character(character_of(cell)) || (attribute_of(cell) & background_bits) != 0;
}

int written_index(int row, int column) { return row * pc::video_memory_columns + column; }

int style(const Picture& picture) {
    const pc::CursorShape shape = cursor_shape(picture.area);
    return cursor_style(shape.start_line, shape.end_line);
}

bool same_shape(const Picture& a, const Picture& b) {
    return read_word(a.area, pc::bda::cursor_end_line) == read_word(b.area, pc::bda::cursor_end_line);
}

bool same_cursor(const Picture& a, const Picture& b) {
    return cursor_row(a.area) == cursor_row(b.area) && cursor_column(a.area) == cursor_column(b.area);
}

std::string glyph(uint8_t character, bool utf8) {
    return utf8 ? glyph_utf8(character) : std::string(1, glyph_ascii(character));
}

std::string move_to(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

// The bytes of an update, with the terminal's cursor and colour followed so
// that a move or a colour code is sent only where it changes.
struct Writer {
    explicit Writer(const TerminalTraits& drawn_on) : terminal(drawn_on) {}
    const TerminalTraits& terminal;
    std::string out;
    int row = unknown, column = unknown;
    int attribute = unknown;

    void move(int to_row, int to_column) {
        if (to_row == row && to_column == column) return;
        out += move_to(to_row, to_column);
        row = to_row;
        column = to_column;
    }
    void put(int to_row, int to_column, uint16_t here) {
        move(to_row, to_column);
        if (attribute_of(here) != attribute) {
            attribute = attribute_of(here);
            out += "\x1b[" + colour_parameters(uint8_t(attribute)) + 'm';
        }
        out += glyph(character_of(here), terminal.utf8);
        // After the last column the terminal waits to wrap: where the cursor is, is not known.
        if (++column >= terminal.columns) row = column = unknown;
    }
    // Down at the bottom row by line feeds, which move what the terminal shows up.
    void scroll(int lines) {
        move(terminal.rows - 1, 0);
        out.append(size_t(lines), '\n');
    }
    // The whole terminal blank in its own colours, the cursor at the top left.
    void clear() {
        out += "\x1b[0m\x1b[H\x1b[2J";
        row = column = 0;
        attribute = pc::blank_cell_attribute;
    }
    void normal_colours() {
        if (attribute != unknown && attribute != pc::blank_cell_attribute) out += "\x1b[0m";
        attribute = unknown;
    }
};

// The cursor's shape and visibility, where they changed or the run set the shape.
void tell_cursor(Writer& w, TerminalView& view, const Picture& now, bool visible, bool shape_set) {
    if (shape_set || !same_shape(view.shown, now) || visible != view.cursor_visible) {
        if (visible)
            w.out += "\x1b[" + std::to_string(style(now)) + " q\x1b[?25h";
        else
            w.out += "\x1b[?25l";
    }
    view.cursor_visible = visible;
}

// The cursor where it is in view (hidden or not, since the shell's prompt
// comes where it is), shown there with its shape, else hidden.
void show_cursor(Writer& w, TerminalView& view, const Picture& now, std::optional<TerminalPosition> at, bool move,
                 bool shape_set) {
    if (at && move) w.move(at->row, at->column);
    tell_cursor(w, view, now, style(now) != 0 && at.has_value(), shape_set);
}

int rows_shown(const TerminalTraits& terminal) { return std::min(terminal.rows, pc::video_rows); }

// The row the shell's prompt goes to after a full-screen picture: below
// the last row that shows anything, or the cursor's if that is lower; it
// may be the row below the screen.
int row_below_picture(const Picture& picture) {
    int below = 0;
    for (int row = 0; row < pc::video_rows; ++row)
        for (int column = 0; column < pc::video_columns(picture.area); ++column)
            if (visible_cell(cell(picture, row, column))) below = row + 1;
    return std::max(below, cursor_row(picture.area));
}

// Where the cursor goes below a full-screen picture, the terminal scrolled
// when that is below its bottom.
void move_below_picture(Writer& w, const TerminalView& view, const Picture& picture) {
    const int below = row_below_picture(picture);
    int row = below - view.top;
    const int column = below == cursor_row(picture.area) ? cursor_column(picture.area) : 0;
    if (row >= view.drawn_on.rows) {
        w.scroll(row - view.drawn_on.rows + 1);
        row = view.drawn_on.rows - 1;
    }
    w.move(row, column);
}

std::optional<TerminalPosition> cursor_in_view(const Picture& now, int terminal_row, const TerminalTraits& terminal) {
    if (terminal_row < 0 || terminal_row >= terminal.rows || cursor_column(now.area) >= terminal.columns)
        return std::nullopt;
    return TerminalPosition{terminal_row, cursor_column(now.area)};
}

void lines_update(Writer& w, TerminalView& view, const Picture& now, const ScreenChanges& changes,
                  std::optional<TerminalPosition> at_cursor) {
    const TerminalTraits& terminal = w.terminal;
    const int offset_before = view.offset;
    if (view.kind == TerminalView::nothing_written || view.lost) {
        // The screen's cursor as last drawn (or as the run found it) stands
        // where the terminal's does; on a line already written to, text
        // starts on the next one. A terminal that does not tell has it at its bottom.
        const TerminalPosition at = at_cursor.value_or(TerminalPosition{terminal.rows - 1, 0});
        view.offset = at.row - cursor_row(view.shown.area) + (at.column > cursor_column(view.shown.area) ? 1 : 0);
        view.kind = TerminalView::lines;
        view.lost = false;
    }
    view.offset += changes.scrolled;
    const int cursor_at = cursor_row(now.area) + view.offset;
    // Rows from here down came in blank with the terminal's scroll.
    int fresh_from = terminal.rows;
    if (cursor_at >= terminal.rows) {
        const int lines = cursor_at - terminal.rows + 1;
        w.scroll(lines);
        view.offset -= lines;
        fresh_from = std::max(terminal.rows - lines, 0);
    }
    const int columns = std::min(pc::video_columns(now.area), terminal.columns);
    for (int row = 0; row < pc::video_rows; ++row) {
        const int at = row + view.offset;
        if (at < 0 || at >= terminal.rows) continue;
        for (int column = 0; column < columns; ++column) {
            const uint16_t here = cell(now, row, column);
            if (changes.written[written_index(row, column)] && !(at >= fresh_from && blank_cell(here)))
                w.put(at, column, here);
        }
    }
    w.normal_colours();
    const bool moved = !w.out.empty() || !same_cursor(view.shown, now) || view.offset != offset_before;
    show_cursor(w, view, now, cursor_in_view(now, cursor_row(now.area) + view.offset, terminal), moved,
                changes.shape_set);
}

void full_screen_update(Writer& w, TerminalView& view, const Picture& now, const ScreenChanges& changes,
                        bool run_ends) {
    const TerminalTraits& terminal = w.terminal;
    const int shown_rows = rows_shown(terminal);
    const bool taken = view.kind != TerminalView::full_screen || terminal.rows != view.drawn_on.rows ||
                       terminal.columns != view.drawn_on.columns ||
                       pc::video_columns(view.shown.area) != pc::video_columns(now.area);
    if (taken) {
        w.clear();
        view.kind = TerminalView::full_screen;
    }
    view.lost = false;
    // The rows around the row written last; at the end those above the prompt's.
    const int focus = run_ends ? std::min(row_below_picture(now), pc::video_rows - 1) : changes.last_row;
    int top = view.top;
    if (focus >= 0 && focus < top) top = focus;
    if (focus >= top + shown_rows) top = focus - shown_rows + 1;
    top = std::clamp(top, 0, pc::video_rows - shown_rows);
    const bool whole = taken || top != view.top;
    view.top = top;
    view.drawn_on = terminal;
    const int columns = std::min(pc::video_columns(now.area), terminal.columns);
    for (int row = top; row < top + shown_rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const uint16_t here = cell(now, row, column);
            if (whole ? taken && blank_cell(here) : cell(view.shown, row, column) == here) continue;
            // A few cells the terminal shows already are cheaper to send again than a move.
            constexpr int cheaper_than_a_move = 8;
            if (w.row == row - top && w.column >= 0 && column > w.column && column - w.column <= cheaper_than_a_move)
                for (int between = w.column; between < column; ++between) w.put(row - top, between, cell(now, row, between));
            w.put(row - top, column, here);
        }
    w.normal_colours();
    if (run_ends) {
        move_below_picture(w, view, now);
        tell_cursor(w, view, now, style(now) != 0, changes.shape_set);
        return;
    }
    const bool moved = !w.out.empty() || !same_cursor(view.shown, now);
    show_cursor(w, view, now, cursor_in_view(now, cursor_row(now.area) - top, terminal), moved, changes.shape_set);
}

// A row's text from a column up to its last character that shows, or to the cursor on the cursor's row.
void print_row(std::string& out, const Picture& now, int row, int from, int& to, bool utf8) {
    int end = 0;
    for (int column = 0; column < pc::video_columns(now.area); ++column)
        if (!blank_character(character_of(cell(now, row, column)))) end = column + 1;
    if (row == cursor_row(now.area)) end = std::max(end, cursor_column(now.area));
    for (int column = from; column < end; ++column) out += glyph(character_of(cell(now, row, column)), utf8);
    to = std::max(from, end);
}

void text_update(std::string& out, TerminalView& view, const Picture& now, const ScreenChanges& changes,
                 bool utf8) {
    if (view.lost) view.printed.reset();
    view.lost = false;
    if (view.printed) view.printed->row -= changes.scrolled;
    // From the first row written to the last that shows text (rows cleared below it are no lines).
    int first = unknown, first_column = unknown, last = unknown;
    for (int row = 0; row < pc::video_rows; ++row)
        for (int column = 0; column < pc::video_memory_columns; ++column)
            if (changes.written[written_index(row, column)]) {
                if (first == unknown) first = row, first_column = column;
                if (!blank_character(character_of(cell(now, row, column)))) last = row;
            }
    if (first == unknown) {
        // Nothing written: a move down is line ends.
        if (view.printed && cursor_row(now.area) > view.printed->row) {
            for (int row = view.printed->row; row < cursor_row(now.area); ++row) out += "\r\n";
            view.printed = TerminalPosition{cursor_row(now.area), 0};
        }
        return;
    }
    view.kind = TerminalView::text;
    // What is written above the printing, or before it on its row, is printed again on a new line.
    TerminalPosition from = {first, 0};
    if (view.printed) {
        const TerminalPosition printed = *view.printed;
        if (first < printed.row || (first == printed.row && first_column < printed.column))
            out += "\r\n";
        else if (first == printed.row)
            from = printed;
        else
            for (int row = printed.row; row < first; ++row) out += "\r\n";
    }
    last = std::max(last, cursor_row(now.area));
    int column = from.column;
    for (int row = from.row; row <= last; ++row) {
        print_row(out, now, row, row == from.row ? from.column : 0, column, utf8);
        if (row < last) out += "\r\n";
    }
    view.printed = TerminalPosition{last, column};
}

}  // namespace

void note_cell_written(ScreenChanges& changes, int row, int column) {
    if (row < 0 || row >= pc::video_rows || column < 0 || column >= pc::video_memory_columns) return;
    changes.written[written_index(row, column)] = true;
    changes.last_row = row;
}

void note_window_scrolled(ScreenChanges& changes, const pc::DataArea& area, int top, int left, int bottom, int right,
                          int lines) {
    const int columns = pc::video_columns(area);
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, pc::video_rows - 1);
    right = std::min(right, columns - 1);
    if (top > bottom || left > right) return;
    const bool whole_screen = top == 0 && left == 0 && bottom == pc::video_rows - 1 && right == columns - 1;
    const bool cleared = lines <= 0 || lines > bottom - top;
    if (whole_screen && cleared) changes.taken = true;
    if (whole_screen && !cleared) {
        // What was written moves up with the screen.
        changes.written >>= size_t(lines * pc::video_memory_columns);
        changes.scrolled += lines;
        top = bottom - lines + 1;
    }
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) note_cell_written(changes, row, column);
}

void note_screen_taken(ScreenChanges& changes) { changes.taken = true; }

void note_cursor_shape_set(ScreenChanges& changes) { changes.shape_set = true; }

TerminalView view_of(const Picture& found) {
    TerminalView view;
    view.shown = found;
    return view;
}

bool needs_terminal_cursor(const TerminalView& view, const ScreenChanges& changes, const TerminalTraits& terminal) {
    if (!terminal.addressing || changes.taken || view.kind == TerminalView::full_screen || !changes.written.any())
        return false;
    return view.kind == TerminalView::nothing_written || view.lost;
}

std::string screen_update(TerminalView& view, const Picture& now, ScreenChanges& changes,
                          const TerminalTraits& terminal, std::optional<TerminalPosition> at_cursor, bool run_ends) {
    Writer w(terminal);
    if (!terminal.addressing) {
        text_update(w.out, view, now, changes, terminal.utf8);
    } else if (changes.taken || view.kind == TerminalView::full_screen) {
        full_screen_update(w, view, now, changes, run_ends);
    } else if (changes.written.any() || (view.kind == TerminalView::lines && !view.lost)) {
        lines_update(w, view, now, changes, at_cursor);
    } else {
        // Nothing written to draw on: the cursor's shape alone.
        show_cursor(w, view, now, TerminalPosition{}, false, changes.shape_set);
    }
    view.shown = now;
    view.drawn_on = terminal;
    changes = {};
    return w.out;
}

std::string leaving_bytes(const TerminalView& view) {
    Writer w(view.drawn_on);
    switch (view.kind) {
        case TerminalView::text:
            if (view.printed && view.printed->column > 0) w.out += "\r\n";
            return w.out;
        case TerminalView::full_screen: move_below_picture(w, view, view.shown); break;
        default: break;
    }
    if (!view.cursor_visible || view.kind == TerminalView::full_screen) w.out += "\x1b[?25h";
    return w.out;
}

std::string returning_bytes(const TerminalView& view) {
    Writer w(view.drawn_on);
    if (view.kind == TerminalView::full_screen) {
        w.clear();
        const int columns = std::min(pc::video_columns(view.shown.area), view.drawn_on.columns);
        for (int row = view.top; row < view.top + rows_shown(view.drawn_on); ++row)
            for (int column = 0; column < columns; ++column)
                if (!blank_cell(cell(view.shown, row, column))) w.put(row - view.top, column, cell(view.shown, row, column));
        w.normal_colours();
        if (const auto at = cursor_in_view(view.shown, cursor_row(view.shown.area) - view.top, view.drawn_on);
            at && view.cursor_visible)
            w.move(at->row, at->column);
    }
    if (view.kind != TerminalView::text && !view.cursor_visible) w.out += "\x1b[?25l";
    return w.out;
}

std::string colour_parameters(uint8_t attribute) {
    if (attribute == pc::blank_cell_attribute) return "0";
    const int foreground = ansi_colour[attribute & 7] + (attribute & bright_foreground ? 90 : 30);
    const int background = ansi_colour[attribute >> 4 & 7] + (attribute & bright_background ? 100 : 40);
    return std::to_string(foreground) + ';' + std::to_string(background);
}

// Scan lines as the colour adapter counts them, 0 to 7 in a cell: a shape
// of five lines or more covers most of it; one that reaches line 5 or below
// is at its bottom.
int cursor_style(uint8_t start_line, uint8_t end_line) {
    if (start_line & pc::cursor_hidden || start_line > end_line) return 0;
    if (end_line - start_line >= 4) return 2;
    return end_line >= 5 ? 4 : 6;
}

}  // namespace host
