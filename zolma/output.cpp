/*
 * Passes text to standard output and flushes after each call.
 */
#include "output.h"

#include "../common/frame.h"
#include "../common/services.h"

void write_out_now(Text text) {
    write_out(text);
    dos::flush_standard_output();
}

void write_out_line_now(Text text) {
    write_out_line(text);
    dos::flush_standard_output();
}
