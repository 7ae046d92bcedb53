// The ASCII table: every code with its decimal and hex value and its glyph,
// stored into video memory, so that control characters show as glyphs.
#include "../common/frame.h"
#include "grids.h"
#include "output.h"
#include "screen.h"
#include "video_memory.h"

namespace {

constexpr Text prompt = "*****  PRESS ANY KEY  *****";
constexpr uint8_t escape = 27;
constexpr int top_row = 2, bottom_row = 23, prompt_row = 25;

// The caret form's letter is the code + 64; then the standard name.
constexpr Text control_names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// "  7 07 x": the code right-justified in 3, a blank, two hex digits, a blank, the character.
ShortText<30> code_text(int code) {
    ShortText<30> text = right_justify(decimal_text(code), 3);
    text.append(' ');
    text.append(hex_text<2>(uint8_t(code)));
    text.append(' ');
    text.append(char(code));
    return text;
}

void put_control_characters() {
    for (int code = 0; code < 32; ++code) {
        ShortText<30> text = code_text(code);
        text.append(" ^");
        text.append(char(code + 64));
        text.append(' ');
        text.append(control_names[code]);
        if (code <= 21)
            put_screen_text(1, code + 2, text);
        else
            put_screen_text(19, code - 20, text);
    }
}

// Entries down the rows from (column, row), starting a new column `step`
// further right after the bottom row.
void put_entries(int first, int last, int column, int row, int step) {
    for (int code = first; code <= last; ++code) {
        put_screen_text(column, row, code_text(code));
        if (++row > bottom_row) {
            row = top_row;
            column += step;
        }
    }
}

uint8_t prompt_and_wait() {
    put_screen_text(1, prompt_row, prompt);
    const uint8_t key = wait_for_any_key();
    move_cursor(1, prompt_row);
    clear_to_line_end();
    return key;
}

}  // namespace

ShortText<8> right_justify(Text text, int width) {
    const Text cut = text.first(width);
    ShortText<8> justified;
    for (int i = cut.length; i < width; ++i) justified.append(' ');
    justified.append(cut);
    return justified;
}

int ascii_table() {
    if (!is_text_mode(current_video_mode())) {
        write_out_line_now("System must be in text mode.");
        return exit_refused;
    }
    clear_screen();
    put_control_characters();
    put_entries(32, 83, 19, 12, 18);
    if (prompt_and_wait() == escape) return exit_done;
    clear_screen();
    put_entries(84, 254, 1, top_row, 10);
    prompt_and_wait();
    return exit_done;
}
