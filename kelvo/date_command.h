// KELVO's date modes: the time and date now, the days between two dates, a
// date plus or minus a number of days, and a text with "$" codes replaced.
// Each job gives its exit code; a refused argument ends the run.
#pragma once

int show_time_and_date();
// Takes every argument in turn as a date, an offset or the start of a
// quoted format text, then prints the result.
int run_date_command();
