// FALMER: is file1 newer (or bigger) than file2?
#include "../common/frame.h"
#include "compare.h"

namespace {

constexpr Text banner = "FALMER ver 3.1 rev 91/06/29 - ";

constexpr Text help_lines[] = {
    "Compare files to determine which is newer.",
    "  Accepts explicit or wildcard names.",
    "FALMER file1 file2",
    "  Return an errorlevel if file1 is older than file2",
    "    or if file1 does not exist.",
    "  Wildcard name uses newest file matching mask.",
    "FALMER file1 file2 /S",
    "  Return an errorlevel if file1 is smaller than file2",
    "    or if file1 does not exist.",
    "  Wildcard name uses largest file matching mask.",
};

enum class Job { help, compare_by_age, compare_by_size };

// Two names at least; "/S" or "/s" as the third word alone compares by size.
Job read_command_line() {
    if (argument_count() < 2 || help_word_given()) return Job::help;
    return is_switch(argument_word(3), 'S') ? Job::compare_by_size : Job::compare_by_age;
}

}  // namespace

int run_program() {
    const Job job = read_command_line();
    if (job == Job::help) return show_help(banner, help_lines);
    const Text first = argument_word(1), second = argument_word(2);
    const bool holds = job == Job::compare_by_size ? compare_by_size(first, second) : compare_by_age(first, second);
    return holds ? exit_done : exit_refused;
}
