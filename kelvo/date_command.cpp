/*
 * Runs the jobs that work on dates and prints their results. run_date_command first has
 * classify_arguments sort the words into the file's shared variables, where an empty text or a
 * zero offset means not given, and only then chooses the output. Nothing resets these variables,
 * so a second call would still see the first one's values.
 */
#include "date_command.h"

#include "../common/frame.h"
#include "calendar.h"
#include "clock_texts.h"
#include "day_offset.h"
#include "format_text.h"

namespace {

using DateText = ShortText<8>;

DateText first_date, second_date;
double day_offset = 0;
ShortText<80> format;  // empty unless a quoted format text was given

bool is_date(Text word) { return date_to_serial(word, midnight) >= 0; }

// The format text from argument `start` on, joined again with single blanks
// and without its quotation marks.
void take_format(int start) {
    ShortText<80> text;
    for (int i = start; i <= argument_count(); ++i) {
        if (i > start) text.append(' ');
        text.append(argument_word(i));
    }
    text.drop_front(1);
    // The format runs to the last argument, so its closing quote has to end the joined text.
    if (!text.empty() && text[text.length - 1] != '"') refuse("Missing close quote.");
    text.cut(text.length - 1);
    if (!has_replacement_code(text)) refuse("No replacements specified in format.");
    format = text;
}

void classify_arguments() {
    for (int i = 1; i <= argument_count(); ++i) {
        const Text word = argument_word(i);
        // The date test comes before the sign test and counts only digits: +100101 is taken as 1
        // January 2010, while +30 has too few digits and goes on as an offset.
        if (i <= 2 && is_date(word)) {
            (first_date.empty() ? first_date : second_date) = word;
        } else if (i <= 2 && (word[0] == '+' || word[0] == '-')) {
            if (!read_day_offset(word, day_offset)) refuse("Invalid date difference value.");
        } else if (word[0] == '"') {
            take_format(i);
            return;
        } else {
            refuse("Unknown parameter: ", word);
        }
    }
}

void write_labelled(Text label, Text value) {
    write_out(label);
    write_out_line(value);
}

int show_days_between() {
    const double difference = date_to_serial(first_date, midnight) - date_to_serial(second_date, midnight);
    write_labelled("Starting date: ", full_date_text(first_date));
    write_labelled("Ending date:   ", full_date_text(second_date));
    // The order of the dates affects only the labels: 800101 and 800405 give 95 either way.
    write_labelled("Days between:  ", decimal_text(rounded((difference < 0 ? -difference : difference) / 86400)));
    return exit_done;
}

}  // namespace

int show_time_and_date() {
    const ShortText<7> time = time12_text();
    write_out("The time is ");
    write_out(time[0] == '0' ? time.text().from(1) : time.text());
    write_labelled(" on ", full_date_text(today_text()));
    return exit_done;
}

int run_date_command() {
    classify_arguments();
    if (first_date.empty()) first_date = today_text();
    if (!second_date.empty()) return show_days_between();

    second_date = first_date;
    // The first 8 characters of the serial text are its yy/mm/dd. A sum before 1980 is negative
    // and reads as 80/01/01, as 800405 with -100 does.
    if (day_offset != 0)
        second_date = serial_to_text(date_to_serial(first_date, midnight) + day_offset * 86400).text().first(8);
    if (!format.empty()) {
        write_out_line(substitute(format, second_date));
    } else if (day_offset != 0) {
        write_labelled("Starting date:    ", full_date_text(first_date));
        write_labelled("Difference days:  ", decimal_text(rounded(day_offset)));
        write_labelled("Resulting date:   ", full_date_text(second_date));
    } else {
        write_labelled("Requested date is ", full_date_text(second_date));
    }
    return exit_done;
}
