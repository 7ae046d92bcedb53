// "KELVO mmm yy": the calendar of one month, Sunday to Saturday.
#pragma once

#include "../common/text.h"

// The first month (1 to 12) whose upper-case name contains the word, upper-cased; 0 for none.
int month_matching(Text word);
// Weekday (1 = Sunday) of the first day and the length of a month of 1980 to 2079.
int first_weekday(int year, int month);
int days_in_month(int year, int month);

// The exit code; a refused month or year ends the run.
int show_month_calendar(Text month_word, Text year_word);
