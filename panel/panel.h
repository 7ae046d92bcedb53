// The front panel, batkit: shows and sets the emulated PC that
// $BATKIT_MACHINE names. Each subcommand is a function of its own file,
// taking the words after its name and giving the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../host/devices/uart.h"

namespace panel {

using Words = std::vector<std::string>;

constexpr int exit_done = 0;
constexpr int exit_refused = 1;
constexpr int exit_usage = 2;

int summary_command(const Words& words);
int reset_command(const Words& words);
int pic_command(const Words& words);
int vector_command(const Words& words);
int bda_command(const Words& words);
int uart_command(const Words& words);
int keys_command(const Words& words);
int screen_command(const Words& words);
int video_command(const Words& words);

// One UART: its type, and its registers as batkit uart shows them.
std::string uart_type_name(const pc::Uart& uart);
std::string uart_register_line(const pc::Uart& uart);

// A subcommand's help: its usage line and what it does, ended by a line end.
struct Help {
    const char* usage;        // e.g. "batkit pic [hh]"
    const char* description;  // one or more lines
};
// Whether a word asks for the help: --help or -h, anywhere among the words.
bool asks_for_help(const Words& words);
// True when the words ask for the help; then it is shown.
bool shows_help(const Words& words, const Help& help);
// The usage line on standard error; exit_usage.
int usage_error(const Help& help, const std::string& problem);
// One line on standard error; exit_refused.
int refusal(const std::string& problem);

// A hexadecimal number of 1 to `max_digits` digits, either case.
bool read_hex(const std::string& text, int max_digits, uint32_t& value);
// Upper-case hexadecimal digits, `digits` of them.
std::string hex(uint32_t value, int digits);

// For atexit: standard output written out, or, when it could not be (a full
// disk, a closed file), one line on standard error and exit_refused, as Unix
// tools end.
void finish_standard_output();

}  // namespace panel
