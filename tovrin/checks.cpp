#include "checks.h"

#include "../common/services.h"
#include "record.h"

namespace {

// Counted into the free memory figure on top of the bytes free to the
// program: what the program itself took in memory when it was started (its
// code, data and 16000-byte stack), so that the figure tells what was free
// before it was loaded. A fixed amount, not this build's own size, so that
// recorded figures and the thresholds of batch files mean the same on every
// build.
constexpr int64_t memory_beyond_heap = 30096;

constexpr int drive_number(char drive) { return drive - 'A' + 1; }  // for 36h and 47h: A = 1

// "X:\" and the directory as 47h gives it (without drive and leading backslash).
bool return_to_directory(char drive, Text directory) {
    ShortText<3 + dos::DirectoryText::capacity()> path;
    path.append(drive);
    path.append(":\\");
    path.append(directory);
    return dos::change_directory(path) == dos::no_error;
}

}  // namespace

bool drive_is_ready(char drive) {
    dos::File file;
    const int error = dos::open_file(record_file(drive), file);
    if (error == dos::no_error) dos::close_file(file);
    return error == dos::no_error || error == dos::error_file_not_found;
}

bool path_exists(char drive, Text path) {
    const int saved_drive = dos::current_drive();
    dos::DirectoryText saved_current, saved_target;
    if (dos::get_current_directory(0, saved_current) != dos::no_error ||
        dos::get_current_directory(drive_number(drive), saved_target) != dos::no_error)
        return false;

    dos::select_drive(drive - 'A');
    ShortText<2 + dos::path_capacity(40)> target;
    target.append(drive);
    target.append(':');
    target.append(path);
    bool exists = dos::change_directory(target) == dos::no_error;

    exists = return_to_directory(drive, saved_target) && exists;
    dos::select_drive(saved_drive);
    exists = return_to_directory(char('A' + saved_drive), saved_current) && exists;
    return exists;
}

int64_t free_disk_bytes(char drive) { return dos::free_disk_bytes(drive_number(drive)); }

int64_t free_memory_bytes() {
    const int64_t free = dos::free_memory();
    return free > INT64_MAX - memory_beyond_heap ? INT64_MAX : free + memory_beyond_heap;
}
