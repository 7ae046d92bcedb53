// ZOLMA: the codes that the BIOS and DOS return for keys, screen grids, the
// lock keys and the cursor shape, for programmers of text-mode screens.
#include "../common/frame.h"
#include "cursor_style.h"
#include "grids.h"
#include "key_codes.h"
#include "lock_keys.h"
#include "screen.h"

namespace {

// Shown by show_help above help_lines.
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

// Both the text as typed and its upper-case copy in run_program use this bound, so upper-casing
// never has to deal with a longer text.
constexpr int argument_text_length = 30;

// All words joined by one blank, as typed, cut to 30 characters.
ShortText<argument_text_length> argument_text() {
    ShortText<argument_text_length> text;
    // Words are numbered from 1, so the loop includes argument_count() itself.
    for (int n = 1; n <= argument_count(); ++n) {
        // The blank goes only between words: "C" and "n" give "C n", with none in front, so
        // option[0] in run_program is the first character of the first word.
        if (n > 1) text.append(' ');
        text.append(argument_word(n));
    }
    return text;
}

}  // namespace

int run_program() {
    start_screen();
    const ShortText<argument_text_length> argument = argument_text();
    // The options are matched in upper case, so "/a" works like "/A". The text as typed is kept
    // beside it, because for the lock keys a lower-case letter means clear and a capital means
    // set.
    const ShortText<argument_text_length> option = upper_case(argument);
    if (argument_count() == 0 || help_word_given()) show_help(banner, help_lines);
    if (same_text(option, "/B")) key_code_display(KeySource::bios);
    if (same_text(option, "/7")) key_code_display(KeySource::dos_unchecked);
    if (same_text(option, "/8")) key_code_display(KeySource::dos_checked);
    if (same_text(option, "/C")) {
        color_grid();
    } else if (same_text(option, "/G")) {
        alignment_grid();
    } else if (same_text(option, "/A")) {
        ascii_table();
    } else if (option[0] == 'C' || option[0] == 'N') {
        set_lock_keys(argument, option);
    } else {
        // Whatever matched no branch above lands here, a mistyped option as well as "$se".
        cursor_style(option);
    }
    return exit_done;
}
