// A program for the terminal tests and the benchmark: the screen library's
// start, then one coloured write at column 10 of row 5, or with "fill" every
// cell changed in one colour, shown while it waits for a key.
#include "../../common/frame.h"
#include "../../zolma/screen.h"

int run_program() {
    start_screen();
    set_text_color(14);
    set_text_background(1);
    if (same_text(argument_word(1), "fill")) {
        clear_screen();
        for (int cell = 1; cell < 80 * 25; ++cell) screen_write("x");
    } else {
        move_cursor(10, 5);
        screen_write("probe");
    }
    normal_video();
    screen_read_key();
    return exit_done;
}
