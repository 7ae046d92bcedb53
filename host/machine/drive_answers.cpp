/*
 * Lists a drive's root once, through answer_within_bound, and keeps the yes or no per drive number
 * (0 = A) until forget_drive_answers clears them all.
 */
#include "drive_answers.h"

#include <dirent.h>

#include <optional>
#include <string>

#include "bounded_call.h"
#include "drives.h"

namespace host {
namespace {

std::optional<bool> answers[26];

}  // namespace

bool drive_answers(int drive) {
    if (drive < 0 || drive > 25) return false;
    if (!answers[drive]) {
        const std::string root = drive_root(drive);
        // Opening the root is not enough: one entry must be read. A call that yields no value
        // counts as 0, so as false.
        answers[drive] = !root.empty() && answer_within_bound([&root]() -> int64_t {
                             DIR* listing = ::opendir(root.c_str());
                             if (!listing) return 0;
                             const bool read = ::readdir(listing) != nullptr;
                             ::closedir(listing);
                             return read;
                         }).value_or(0) == 1;
    }
    return *answers[drive];
}

void forget_drive_answers() {
    for (std::optional<bool>& answer : answers) answer.reset();
}

}  // namespace host
