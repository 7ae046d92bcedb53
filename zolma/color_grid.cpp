// The colour grid: the 256 text attributes side by side, written through the
// screen output in each attribute.
#include "../common/frame.h"
#include "grids.h"
#include "output.h"
#include "screen.h"
#include "video_memory.h"

namespace {

constexpr Text background_label = "   BACKGROUND   ";

}  // namespace

int color_grid() {
    clear_screen();
    if (!is_text_mode(current_video_mode())) {
        write_out_line_now("System must be in text mode.");
        return exit_refused;
    }
    normal_video();
    screen_write_line("        F O R E G R O U N D");
    screen_write_line();
    for (int background = 0; background < 16; ++background) {
        for (int foreground = 0; foreground < 16; ++foreground) {
            // Together: attribute background x 16 + foreground, blink for backgrounds 8 to 15.
            set_text_background(background % 8);
            set_text_color(foreground + 128 * (background / 8));
            const char cell[4] = {hex_digits[background], ':', hex_digits[foreground], ' '};
            screen_write(Text(cell, 4));
        }
        normal_video();
        const char label[4] = {' ', ' ', ' ', background_label[background]};
        screen_write_line(Text(label, 4));
    }
    return exit_done;
}
