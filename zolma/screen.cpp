#include "screen.h"

#include "../common/services.h"
#include "video_memory.h"

namespace {

constexpr int rows = 25;
// A text attribute: bits 0-3 the foreground colour, 4-6 the background, 7 blink.
constexpr uint8_t foreground_bits = 0x0F;
constexpr uint8_t background_bits = 0x70;
constexpr uint8_t blink = 0x80;
// The BIOS sets bit 7 of 0040:0071 on Ctrl-Break (on the host only the front
// panel sets it: no terminal sends Ctrl-Break).
constexpr uint16_t break_flag_offset = 0x71;
constexpr uint8_t break_flag = 0x80;

uint8_t normal_attribute = 0x07;
uint8_t attribute = 0x07;
// The scan code of an extended key whose character code was returned already.
uint8_t held_scan_code = 0;
bool scan_code_held = false;

int columns() { return bios::screen_columns(); }

bios::CursorPosition bottom_right() { return {uint8_t(rows - 1), uint8_t(columns() - 1)}; }

void next_row(bios::CursorPosition& cursor) {
    if (cursor.row + 1 < rows) {
        ++cursor.row;
        return;
    }
    bios::scroll_up({0, 0}, bottom_right(), 1, attribute);
}

void put_character(char c, bios::CursorPosition& cursor) {
    switch (c) {
        case '\r': cursor.column = 0; break;
        case '\n': next_row(cursor); break;
        case '\b':
            if (cursor.column > 0) --cursor.column;
            break;
        case '\a': bios::sound_bell(); break;
        default:
            bios::write_cell_at_cursor(uint8_t(c), attribute);
            if (++cursor.column == columns()) {
                cursor.column = 0;
                next_row(cursor);
            }
    }
    bios::set_cursor_position(cursor);
}

void put_text(Text text) {
    bios::CursorPosition cursor = bios::cursor_position();
    for (int i = 0; i < text.length; ++i) put_character(text[i], cursor);
}

// Whether Ctrl-Break was pressed since the last look; the flag is cleared.
bool take_break_flag() {
    const uint8_t flags = bios::read_data_area(break_flag_offset);
    if ((flags & break_flag) == 0) return false;
    bios::write_data_area(break_flag_offset, uint8_t(flags & ~break_flag));
    return true;
}

// A Ctrl-Break noted since the last look ends the run, as the break handler would.
void act_on_break() {
    if (!take_break_flag()) return;
    while (bios::key_waiting()) bios::read_key();
    put_text("^C\r\n");
    dos::end_by_break();
}

}  // namespace

void start_screen() {
    if (!is_text_mode(bios::video_mode())) bios::set_video_mode(3);
    normal_attribute = uint8_t((bios::read_cell_at_cursor() >> 8) & ~blink);
    attribute = normal_attribute;
    // A Ctrl-Break from before this run is not this run's.
    take_break_flag();
}

void clear_screen() {
    bios::scroll_up({0, 0}, bottom_right(), 0, attribute);
    bios::set_cursor_position({0, 0});
}

void clear_to_line_end() {
    const bios::CursorPosition cursor = bios::cursor_position();
    bios::scroll_up(cursor, {cursor.row, uint8_t(columns() - 1)}, 0, attribute);
}

void move_cursor(int column, int row) {
    if (column < 1 || column > columns() || row < 1 || row > rows) return;
    bios::set_cursor_position({uint8_t(row - 1), uint8_t(column - 1)});
}

void set_text_color(int color) {
    if (color > 15) color = (color & foreground_bits) + blink;
    attribute = uint8_t((attribute & background_bits) | color);
}

void set_text_background(int color) {
    attribute = uint8_t((attribute & (blink | foreground_bits)) | ((color & 7) * 16));
}

void normal_video() { attribute = normal_attribute; }

uint8_t current_attribute() { return attribute; }

void screen_write(Text text) {
    // After a failed write to standard output the run writes no more text anywhere.
    if (!dos::standard_output_failed()) put_text(text);
    act_on_break();
}

void screen_write_line(Text text) {
    if (!dos::standard_output_failed()) {
        put_text(text);
        put_text("\r\n");
    }
    act_on_break();
}

bool screen_key_pressed() { return scan_code_held || bios::key_waiting(); }

uint8_t screen_read_key() {
    uint8_t character;
    if (scan_code_held) {
        scan_code_held = false;
        character = held_scan_code;
    } else {
        const uint16_t word = bios::read_key();
        character = uint8_t(word);
        if (word == 0) {
            character = 3;
        } else if (character == 0) {
            held_scan_code = uint8_t(word >> 8);
            scan_code_held = true;
        }
    }
    act_on_break();
    return character;
}

uint8_t wait_for_any_key() {
    // The first read waits for a key; those typed ahead behind it are all taken.
    uint8_t last = screen_read_key();
    while (screen_key_pressed()) last = screen_read_key();
    return last;
}
