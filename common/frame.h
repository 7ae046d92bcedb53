// The outer shape shared by every program: argument words, output, numbers,
// the help screen and the end of the run.
#pragma once

#include "text.h"

// Exit codes common to the suite.
constexpr int exit_done = 0;       // job done, or the tested condition holds
constexpr int exit_refused = 1;    // help shown, argument refused, or condition fails
constexpr int exit_broken_off = 255;

// Each program defines this; it runs the program and returns its exit code.
int run_program();

// Argument words: the command tail split at every character of code 20h and
// below. Words are numbered from 1; any other number gives an empty text.
int argument_count();
Text argument_word(int n);
// True when word 1 is exactly "?".
bool help_word_given();

ShortText<255> upper_case(Text text);

void write_out(Text text);
void write_out_line(Text text = {});

ShortText<11> decimal_text(int32_t value);

// Optional blanks, an optional sign, then decimal digits or "$" and up to
// eight significant hexadecimal digits; nothing after the last digit.
bool read_whole_number(Text text, int32_t& value);

// Prints the banner, the credit line and ".", then each help line, and ends
// the program with exit code 1.
[[noreturn]] void show_help(Text banner, const Text* help_lines, int line_count);
template <int N>
[[noreturn]] void show_help(Text banner, const Text (&help_lines)[N]) {
    show_help(banner, help_lines, N);
}

// Ends the run at once; everything written so far reaches standard output.
[[noreturn]] void end_program(int code);

// Refuses the request: the message as one line, then exit code 1.
[[noreturn]] void refuse(Text message);

// The credit line, unscrambled in place on first use.
Text credit_line();
