// KELVO: the time and date, date arithmetic, month calendars, a pause and the
// date setter, for batch files.
#include "../common/frame.h"
#include "date_command.h"
#include "month_calendar.h"
#include "pause.h"
#include "set_date.h"

namespace {

constexpr Text banner = "KELVO ver 3.1 rev 91/06/29 - ";

// The example values all belong to one instant, and the codes shown are those of the table in
// format_text.cpp, so a change there needs one here.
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

enum class Job { time_and_date, help, month_calendar, pause, set_date, date_command };

// The job of the command line, by the fixed order of tests.
Job job_of(Text first) {
    if (argument_count() == 0) return Job::time_and_date;
    // Tested ahead of the jobs that read their words, so a help word wins over them.
    if (help_word_given()) return Job::help;
    // Both conditions matter: "JAN 91" is a calendar, but "JAN" alone or "JANUARY 91" falls
    // through to the date command, which refuses it as an unknown parameter. A date, an offset or
    // a switch does not start with a letter and so passes on to the later tests.
    if (argument_count() == 2 && is_month_word(first)) return Job::month_calendar;
    if (is_switch(first, 'P')) return Job::pause;
    if (is_switch(first, 'S')) return Job::set_date;
    return Job::date_command;
}

}  // namespace

int run_program() {
    // Read before the number of arguments is known, so a missing one has to come back as an empty
    // text; pause_seconds takes that as no word given. The date command gets neither, as it goes
    // through all the arguments itself.
    const Text first = argument_word(1), second = argument_word(2);
    const Job job = job_of(first);
    if (job == Job::time_and_date) return show_time_and_date();
    if (job == Job::help) return show_help(banner, help_lines);
    if (job == Job::month_calendar) return show_month_calendar(first, second);
    if (job == Job::pause) return pause_seconds(second);
    if (job == Job::set_date) return set_date_from_state(second);
    return run_date_command();
}
