#include "pause.h"

#include "../common/frame.h"
#include "../common/services.h"

namespace {

int tenths_digit() { return dos::get_time().hundredths / 10; }

}  // namespace

int pause_seconds(Text wait_word) {
    int32_t seconds = 10;
    if (!wait_word.empty() && !read_whole_number(wait_word, seconds)) refuse("Invalid number for wait time value.");
    if (seconds < 1 || seconds > 3600) refuse("Time value out of range.");

    // Each step is one full turn of the tenths digit, back to where it stood at the start.
    const int start_digit = tenths_digit();
    for (; seconds > 0; --seconds) {
        write_out("\rPausing for ");
        write_out(decimal_text(seconds));
        write_out(" seconds. ");
        dos::flush_standard_output();
        while (tenths_digit() == start_digit) dos::idle_until_next_tenth();
        while (tenths_digit() != start_digit) dos::idle_until_next_tenth();
    }
    write_out_line();
    return exit_done;
}
