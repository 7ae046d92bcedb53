// ZOLMA: the codes that the BIOS and DOS return for keys, screen grids, the
// lock keys and the cursor shape, for programmers of text-mode screens.
#include "../common/frame.h"
#include "cursor_style.h"
#include "grids.h"
#include "key_codes.h"
#include "lock_keys.h"
#include "screen.h"

namespace {

constexpr Text banner = "ZOLMA ver 3.1 rev 91/06/29 - ";

constexpr Text help_lines[] = {
    "Keyboard and screen basic programming utilities.",
    "  Display keyboard scan codes and ascii tables.",
    "  Display alignment and color combination grids.",
    "  Change CAP LOCK and NUM LOCK status and cursor.",
    "ZOLMA /B",
    "  Display BIOS intr 16h key codes.",
    "ZOLMA /7 {or} /8",
    "  Display MsDos function 7 or 8 key codes.",
    "ZOLMA [C][c][N][n]",
    "  Any combination of C or N sets cap or num lock.",
    "  Lower case clears.",
    "ZOLMA /A",
    "  ASCII table.",
    "ZOLMA /C",
    "  Text color combination grid.",
    "ZOLMA /G",
    "  Screen alignment pattern grid.",
    "ZOLMA $se",
    "  Set or view cursor style register:",
    "    s=start row (0..7), e=end row, >$77=off, $FF=view.",
};

// The lock-letter check copies the option into buffers of 30 characters, so raising this limit
// means enlarging those as well.
constexpr int argument_text_length = 30;

// All words joined by one blank, as typed, cut to 30 characters.
ShortText<argument_text_length> argument_text() {
    ShortText<argument_text_length> text;
    for (int n = 1; n <= argument_count(); ++n) {
        if (n > 1) text.append(' ');
        text.append(argument_word(n));
    }
    return text;
}

enum class Job {
    help,
    bios_key_codes,
    dos_key_codes,          // 07h
    checked_dos_key_codes,  // 08h
    color_grid,
    alignment_grid,
    ascii_table,
    lock_keys,
    cursor_style,
};

// The option text is compared whole: "/B" and "X" as two words are no "/B".
Job job_of(Text option) {
    // Tested first, so a help word wins over a switch beside it, and a run without words leaves
    // before option[0] is read below.
    if (argument_count() == 0 || help_word_given()) return Job::help;
    if (is_switch(option, 'B')) return Job::bios_key_codes;
    if (is_switch(option, '7')) return Job::dos_key_codes;
    if (is_switch(option, '8')) return Job::checked_dos_key_codes;
    if (is_switch(option, 'C')) return Job::color_grid;
    if (is_switch(option, 'G')) return Job::alignment_grid;
    if (is_switch(option, 'A')) return Job::ascii_table;
    // The first character alone decides; set_lock_keys checks the rest, so "CX" comes here and is
    // refused there as "Invalid parameter."
    if (option[0] == 'C' || option[0] == 'N') return Job::lock_keys;
    // Whatever matched nothing above is taken as a cursor number, so an unknown switch such as
    // "/Z" ends in the refusal "Bad number in cursor style."
    return Job::cursor_style;
}

}  // namespace

int run_program() {
    // Has to come before the jobs: it brings a non-text display into mode 3 and sets the normal
    // attribute that the drawing functions start from and return to.
    start_screen();
    const ShortText<argument_text_length> argument = argument_text();
    // Both spellings are kept because the job is chosen without regard to case, while the lock
    // keys depend on it: "c" becomes "C" here and selects the lock job, which then finds the
    // lower-case letter in argument and clears caps lock.
    const ShortText<argument_text_length> option = upper_case(argument);
    const Job job = job_of(option);
    if (job == Job::help) return show_help(banner, help_lines);
    if (job == Job::bios_key_codes) return key_code_display(KeySource::bios);
    if (job == Job::dos_key_codes) return key_code_display(KeySource::dos_unchecked);
    if (job == Job::checked_dos_key_codes) return key_code_display(KeySource::dos_checked);
    if (job == Job::color_grid) return color_grid();
    if (job == Job::alignment_grid) return alignment_grid();
    if (job == Job::ascii_table) return ascii_table();
    if (job == Job::lock_keys) return set_lock_keys(argument, option);
    return cursor_style(option);
}
