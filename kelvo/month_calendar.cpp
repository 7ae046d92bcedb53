/*
 * Prints one month as a titled grid with weeks starting on Sunday. show_month_calendar checks the
 * month word and then the year word before anything is written, so a refused request leaves no
 * partial calendar. The weekday and length come from the calendar's date functions, and write_grid
 * turns them into lines.
 */
#include "month_calendar.h"

#include "../common/frame.h"
#include "calendar.h"

namespace {

constexpr int line_width = 20;  // a Sunday cell of 2 characters and six cells of 3

// "April 1991", centred over the grid.
void write_title(int year, int month) {
    ShortText<line_width> name_and_year = month_name(month);
    name_and_year.append(' ');
    name_and_year.append(decimal_text(year));
    ShortText<line_width> title;
    // "April 1991" has 10 characters and gets 5 blanks; an odd remainder leaves the title half a
    // place to the left.
    for (int blanks = (line_width - name_and_year.length) / 2; blanks > 0; --blanks) title.append(' ');
    title.append(name_and_year);
    write_out_line(title);
}

// Cells numbered from 1 at the start of the first line; column 0 is Sunday.
void write_grid(int first_day_cell, int length) {
    ShortText<line_width> line;
    for (int cell = 1, day = 1; day <= length; ++cell) {
        const bool sunday = (cell - 1) % 7 == 0;
        const int width = sunday ? 2 : 3;
        if (cell < first_day_cell) {
            line.append(sunday ? Text("  ") : Text("   "));
            continue;
        }
        // A full line is written only when the next Sunday comes, so the last one is left for
        // after the loop. Without the test on day, a month starting on a Sunday would begin with
        // an empty line.
        if (day > 1 && sunday) {
            write_out_line(line);
            line.clear();
        }
        const ShortText<2> number = decimal_text(day++);
        for (int blanks = width - number.length; blanks > 0; --blanks) line.append(' ');
        line.append(number);
    }
    write_out_line(line);
}

}  // namespace

int month_matching(Text word) {
    const ShortText<255> wanted = upper_case(word);
    // Calendar order settles ambiguous words: "MA" gives March, and "A" already matches January.
    for (int month = 1; month <= 12; ++month)
        if (find_text(upper_case(month_name(month)), wanted) >= 0) return month;
    return 0;
}

int first_weekday(int year, int month) {
    ShortText<6> date = two_digits(year % 100);
    date.append(two_digits(month));
    date.append("01");
    return weekday_number(rounded(date_to_serial(date, "00:00:00") / 86400));
}

int days_in_month(int year, int month) { return month_length(month, year % 4 == 0); }

int show_month_calendar(Text month_word, Text year_word) {
    const int month = month_matching(month_word);
    if (month == 0) refuse("Bad month name.");
    int32_t value;
    if (!read_whole_number(year_word, value)) refuse("Bad year value.");
    // 5 becomes 105 and so 2005; 80 to 179 stand as given, so 105 means 2005 too, while 1991 is
    // refused.
    if (value < 80) value += 100;
    if (value < 80 || value > 179) refuse("Year out of range.");
    const int year = 1900 + value;

    write_title(year, month);
    write_out_line("Su Mo Tu We Th Fr Sa");
    write_grid(first_weekday(year, month), days_in_month(year, month));
    return exit_done;
}
