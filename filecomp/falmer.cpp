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

}  // namespace

int run_program() {
    if (argument_count() < 2 || help_word_given()) show_help(banner, help_lines);
    // Only the third word can be the switch: in "FALMER /S A B" the word tested is B, so /S is
    // taken as the first name and the comparison goes by age.
    const Text option = argument_word(3);
    const bool by_size = same_text(option, "/S") || same_text(option, "/s");
    const bool holds = by_size ? compare_by_size(argument_word(1), argument_word(2))
                               : compare_by_age(argument_word(1), argument_word(2));
    // The answer leaves as the exit code, the errorlevel the help text speaks of, where a batch
    // file can test it.
    return holds ? exit_done : exit_refused;
}
