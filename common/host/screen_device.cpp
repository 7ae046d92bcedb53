// The video BIOS over the emulated screen, drawn on the controlling terminal.
#include "screen_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "../services.h"
#include "machine_state.h"
#include "pc/terminal_drawing.h"
#include "pc/video.h"

namespace {

constexpr uint16_t monochrome_segment = 0xB000;
constexpr uint16_t colour_segment = 0xB800;

pc::Video& screen() { return host::machine_state().video; }

bool drawing = false;
// What the terminal shows, once this run has drawn on it.
std::optional<pc::Video> shown;
// The screen as the run found it: nothing is drawn while it stays so.
std::optional<pc::Video> at_start;

int terminal_descriptor() {
    static const int descriptor = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return descriptor;
}

void write_all(int descriptor, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written <= 0 && errno != EINTR) return;
        if (written > 0) done += size_t(written);
    }
}

void draw_at_exit() { host::draw_screen(); }

// A change to the screen: `change` made to it, the data area brought along.
// The first one keeps the screen as the run found it.
template <class Change>
void change_screen(Change change) {
    pc::Video& video = screen();
    if (!at_start) {
        at_start = video;
        std::atexit(draw_at_exit);
    }
    change(video);
    pc::show_in_data_area(video, host::machine_state().bda);
}

}  // namespace

void host::draw_on_terminal() { drawing = true; }

void host::draw_screen() {
    if (!drawing) return;
    const pc::Video& video = screen();
    if (!at_start || (!shown && std::memcmp(&*at_start, &video, sizeof video) == 0)) return;
    const int descriptor = terminal_descriptor();
    if (descriptor < 0) return;
    // A terminal that does not tell its size is taken for the classic 24 by 80.
    winsize size;
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) size = {24, 80, 0, 0};
    write_all(descriptor, pc::screen_update(shown ? &*shown : nullptr, video, {size.ws_row, size.ws_col}));
    shown = video;
}

namespace bios {

void set_cursor_shape(uint8_t start_line, uint8_t end_line) {
    change_screen([&](pc::Video& video) {
        video.cursor_start = start_line;
        video.cursor_end = end_line;
    });
}

uint16_t cursor_shape() { return uint16_t(screen().cursor_start << 8 | screen().cursor_end); }

uint8_t video_mode() { return screen().mode; }

uint8_t screen_columns() { return uint8_t(pc::video_columns(screen())); }

void set_video_mode(uint8_t mode) {
    change_screen([&](pc::Video& video) { pc::video_set_mode(video, mode); });
}

void set_cursor_position(CursorPosition position) {
    change_screen([&](pc::Video& video) { pc::video_set_cursor(video, position.row, position.column); });
}

CursorPosition cursor_position() { return {screen().cursor_row, screen().cursor_column}; }

uint16_t read_cell_at_cursor() { return pc::video_cell(screen(), screen().cursor_row, screen().cursor_column); }

void write_cell_at_cursor(uint8_t character, uint8_t attribute) {
    change_screen([&](pc::Video& video) {
        pc::video_put_cell(video, video.cursor_row, video.cursor_column, character, attribute);
    });
}

void scroll_up(CursorPosition top_left, CursorPosition bottom_right, uint8_t lines, uint8_t attribute) {
    change_screen([&](pc::Video& video) {
        pc::video_scroll_up(video, top_left.row, top_left.column, bottom_right.row, bottom_right.column, lines,
                            attribute);
    });
}

void sound_bell() {
    host::draw_screen();
    if (terminal_descriptor() >= 0) write_all(terminal_descriptor(), "\a");
}

// Video memory as the program addresses it, in rows of 160 bytes whatever the mode.
void write_video_cell(uint16_t segment, int row, int column, uint8_t character, uint8_t attribute) {
    const uint16_t text_segment = screen().mode == 7 ? monochrome_segment : colour_segment;
    const int offset = (row * pc::video_memory_columns + column) * 2;
    if (segment != text_segment || offset < 0 || offset >= pc::video_memory_bytes) return;
    change_screen([&](pc::Video& video) {
        video.cells[offset] = character;
        video.cells[offset + 1] = attribute;
    });
}

}  // namespace bios
