// KELVO: the time and date, date arithmetic, month calendars, a pause and the
// date setter, for batch files.
#include "../common/frame.h"
#include "date_command.h"
#include "month_calendar.h"
#include "pause.h"
#include "set_date.h"

namespace {

constexpr Text banner = "KELVO ver 3.1 rev 91/06/29 - ";

constexpr Text help_lines[] = {
    "Date/time display, calculate, calendar and utilities.",
    "KELVO",
    "  Display full, formatted time/day/date.",
    "KELVO yymmdd1 yymmdd2",
    "  Display difference between two dates in days.",
    "KELVO [yymmdd] [+/-n] [\"text\"]",
    "  Display current or selected date +/- n days.",
    "  These $xx sequences are substituted in the text:",
    "  Example:  1:23:07pm Saturday April 5th 1980",
    "    $24=13 $HR=01 $Hr=1 $MI=23 $SC=07 $AP=pm",
    "    $DW=Saturday $Dw=Sat $MN=April $Mn=Apr",
    "    $MO=04 $Mo=4 $DA=05 $Da=5 $TH=th $CN=19 $YR=80",
    "KELVO mmm yy",
    "  Show calendar for month: ie. JAN 91.",
    "KELVO /P [n]",
    "  Pause for n seconds (default 10).",
    "KELVO /S [yymmdd]",
    "  Set date for old PCs w/o r.t. clock.",
    "  If date not set, sets to contents of \\KELVO.$$$",
    "    else write current time/date to file.",
    "  Increment date if time in file > current time > 00hr.",
};

// One to three characters, the first a letter.
bool is_month_word(Text word) { return word.length <= 3 && upper_char(word[0]) >= 'A' && upper_char(word[0]) <= 'Z'; }

}  // namespace

// The tests have no else between them, so their order is the priority and each handler is relied
// on to end the run itself; one that returned would let control fall on to the tests below and
// finally to run_date_command, which takes whatever nothing above has claimed.
int run_program() {
    if (argument_count() == 0) show_time_and_date();
    if (help_word_given()) show_help(banner, help_lines);
    const Text first = argument_word(1);
    // Only the form of the first word counts here: "JAN 91" goes to the calendar, and so would
    // "XYZ 91", while "910601 910701" starts with a digit and "/P 5" with a slash, so both pass
    // on.
    if (argument_count() == 2 && is_month_word(first)) show_month_calendar(first, argument_word(2));
    // Folding the case lets /p and /s work as well.
    const ShortText<255> option = upper_case(first);
    if (same_text(option, "/P")) pause_seconds(argument_word(2));
    if (same_text(option, "/S")) set_date_from_state(argument_word(2));
    run_date_command();
}
