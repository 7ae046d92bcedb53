// The outer shape shared by every program: argument words, output, numbers,
// the help screen and the end of the run.
#pragma once

#include "text.h"

// Exit codes common to the suite.
constexpr int exit_done = 0;     // job done, or the tested condition holds
constexpr int exit_refused = 1;  // help shown, argument refused, or condition fails
constexpr int exit_broken_off = 255;

// Each program defines this: its driver reads the command line into the job
// to do (and the few values the job needs), does it, and returns the job's
// exit code, with which the backend ends the run.
int run_program();

// Argument words, as the platform makes them (dos::command_word_count).
// Words are numbered from 1; any other number gives an empty text.
int argument_count();
Text argument_word(int n);
// True when word 1 is exactly "?", and on the host also when the only word
// is --help, -h or --version.
bool help_word_given();
// True when the only word is --help, -h or --version, where the platform
// takes them: such a run shows its help screen or banner and nothing else.
bool help_option_given();
// True when the word is a slash and the letter, the letter in either case:
// "/s" and "/S" for 'S'. The letter is given in upper case.
constexpr bool is_switch(Text word, char letter) {
    return word.length == 2 && word[0] == '/' && upper_char(word[1]) == letter;
}

// A copy with the letters a to z in upper case, cut to Max characters.
template <int Max = 255>
ShortText<Max> upper_case(Text text) {
    ShortText<Max> result;
    for (int i = 0; i < text.length; ++i) result.append(upper_char(text[i]));
    return result;
}

void write_out(Text text);
void write_out_line(Text text = {});

ShortText<20> decimal_text(int64_t value);
// The value of a hexadecimal digit in either case; -1 for any other character.
int hex_digit_value(char c);

// Optional blanks, an optional sign, then decimal digits or "$" and up to
// eight significant hexadecimal digits; nothing after the last digit.
bool read_whole_number(Text text, int32_t& value);
// The same form for a byte count, as wide as the platform's figures
// (dos::figure_bits): 64 bits take up to 16 hexadecimal digits and a decimal
// magnitude up to 9223372036854775807.
bool read_byte_count(Text text, int64_t& value);

// Prints the banner, the credit line and ".", then each help line; the exit
// code 1. Asked by --help or -h (host), the same with exit code 0; by
// --version, the first line alone with exit code 0.
int show_help(Text banner, const Text* help_lines, int line_count);
template <int N>
int show_help(Text banner, const Text (&help_lines)[N]) {
    return show_help(banner, help_lines, N);
}

// Ends the run at once; everything written so far reaches standard output.
[[noreturn]] void end_program(int code);

// Refuses the command line: the message and the refused argument (if any) as
// one line (dos::write_refusal), then exit code 1.
[[noreturn]] void refuse(Text message, Text argument = {});

// The credit line, unscrambled in place on first use.
Text credit_line();
