// The video BIOS over the emulated screen, drawn on the controlling terminal.
#include "video_bios.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "../../common/services.h"
#include "../machine/machine_state.h"
#include "../terminal/terminal_drawing.h"
#include "../devices/video.h"
#include "../write_all.h"

namespace {

constexpr uint16_t monochrome_segment = 0xB000;
constexpr uint16_t colour_segment = 0xB800;

pc::Video& memory() { return host::machine_state().video; }
pc::DataArea& area() { return host::machine_state().bda; }

pc::Picture picture() { return {memory(), area()}; }

bool drawing = false;
// What the terminal shows, once this run has drawn on it.
std::optional<pc::Picture> shown;
// The screen as the run found it: nothing is drawn while it stays so.
std::optional<pc::Picture> at_start;

int terminal_descriptor() {
    static const int descriptor = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return descriptor;
}

void draw_at_exit() { host::draw_screen(); }

// A change to the screen: the first one keeps the screen as the run found it.
template <class Change>
void change_screen(Change change) {
    if (!at_start) {
        at_start = picture();
        std::atexit(draw_at_exit);
    }
    change(memory(), area());
}

}  // namespace

void host::draw_on_terminal() { drawing = true; }

bool host::drawing_on_terminal() { return drawing; }

void host::draw_screen() {
    if (!drawing) return;
    const pc::Picture now = picture();
    if (!at_start || (!shown && std::memcmp(&*at_start, &now, sizeof now) == 0)) return;
    const int descriptor = terminal_descriptor();
    if (descriptor < 0) return;
    // A terminal that does not tell its size is taken for the classic 24 by 80.
    winsize size;
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) size = {24, 80, 0, 0};
    const std::string update = pc::screen_update(shown ? &*shown : nullptr, now, {size.ws_row, size.ws_col});
    host::write_all(descriptor, update.data(), update.size());
    shown = now;
}

namespace bios {

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    change_screen([&](pc::Video&, pc::DataArea& area) { pc::set_cursor_shape(area, {start_line, end_line}); });
}

uint16_t cursor_shape() {
    const pc::CursorShape shape = pc::cursor_shape(area());
    return uint16_t(shape.start_line << 8 | shape.end_line);
}

uint8_t video_mode() { return pc::video_mode(area()); }

uint8_t screen_columns() { return uint8_t(pc::video_columns(area())); }

void set_video_mode(uint8_t mode) {
    change_screen([&](pc::Video& video, pc::DataArea& area) { pc::video_set_mode(video, area, mode); });
}

void set_cursor_position(CursorPosition position) {
    change_screen([&](pc::Video&, pc::DataArea& area) { pc::video_set_cursor(area, position.row, position.column); });
}

CursorPosition cursor_position() { return {uint8_t(pc::cursor_row(area())), uint8_t(pc::cursor_column(area()))}; }

uint16_t read_cell_at_cursor() {
    return pc::video_cell(memory(), area(), pc::cursor_row(area()), pc::cursor_column(area()));
}

void write_cell_at_cursor(uint8_t character, uint8_t attribute) {
    change_screen([&](pc::Video& video, pc::DataArea& area) {
        pc::video_put_cell(video, area, pc::cursor_row(area), pc::cursor_column(area), character, attribute);
    });
}

void scroll_up(CursorPosition top_left, CursorPosition bottom_right, uint8_t lines, uint8_t attribute) {
    change_screen([&](pc::Video& video, pc::DataArea& area) {
        pc::video_scroll_up(video, area, top_left.row, top_left.column, bottom_right.row, bottom_right.column, lines,
                            attribute);
    });
}

void sound_bell() {
    host::draw_screen();
    if (terminal_descriptor() >= 0) host::write_all(terminal_descriptor(), "\a", 1);
}

// Video memory as the program addresses it, in rows of 160 bytes whatever the mode.
void write_video_cell(uint16_t segment, int row, int column, uint8_t character, uint8_t attribute) {
    const uint16_t text_segment = pc::video_mode(area()) == 7 ? monochrome_segment : colour_segment;
    const int offset = (row * pc::video_memory_columns + column) * 2;
    if (segment != text_segment || offset < 0 || offset >= pc::video_memory_bytes) return;
    change_screen([&](pc::Video& video, pc::DataArea&) {
        video.cells[offset] = character;
        video.cells[offset + 1] = attribute;
    });
}

}  // namespace bios
