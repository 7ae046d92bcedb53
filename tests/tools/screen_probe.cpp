// A program for the terminal tests: the screen library's start, then one
// coloured write at column 10 of row 5, shown while it waits for a key.
#include "../../common/frame.h"
#include "../../keyscreen/screen.h"

int run_program() {
    start_screen();
    move_cursor(10, 5);
    set_text_color(14);
    set_text_background(1);
    screen_write("probe");
    normal_video();
    screen_read_key();
    return exit_done;
}
