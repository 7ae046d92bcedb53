// TOVRIN: is a drive ready, does a path exist, are enough disk or memory
// bytes free; and how the free bytes changed since the last display.
#include "../common/frame.h"
#include "../common/services.h"
#include "checks.h"
#include "command_line.h"
#include "record.h"

namespace {

constexpr Text banner = "TOVRIN ver 3.2 rev 92/09/27 - ";

constexpr Text help_lines[] = {
    "Check for disk space, path, or readiness, and free RAM.",
    "  Return errorlevel if any test fails.",
    "TOVRIN [drive]",
    "  Check if disk is installed in drive (default a:).",
    "TOVRIN /M",
    "  Display current amount of free standard memory.",
    "TOVRIN drive path",
    "  Check for existence of path on disk drive.",
    "TOVRIN drive space",
    "  Check drive for space disk bytes free.",
    "TOVRIN drive 0",
    "  Display disk bytes free and change since last check.",
    "TOVRIN /M space",
    "  Check memory for space bytes free.",
    "TOVRIN /M 0",
    "  Display memory bytes free and change since last check.",
    "  Bytes free value is stored in drive\\TOVRIN.$$$ file.",
};

// "At least n ... bytes available." or "Less than n ...".
int space_test(Kind kind, int64_t space, int64_t free) {
    // Both callers pass a space above 0, so the -1 of a refused drive always comes out as "Less
    // than".
    const bool enough = free >= space;
    write_out(enough ? Text("At least ") : Text("Less than "));
    write_out(decimal_text(space));
    write_out(bytes_of(kind));
    write_out_line(" available.");
    // The exit code carries the same answer as the text, for batch files that test the errorlevel.
    return enough ? exit_done : exit_refused;
}

void show_figure(Kind kind, int64_t free) {
    write_out(decimal_text(free));
    write_out(bytes_of(kind));
    write_out_line(" available.");
}

// The tests run from the general to the particular: readiness first, then either the path or the
// space, since the command line fills in at most one of them. A failed readiness test ends the job
// before anything else touches the drive.
int check_disk(const Command& command) {
    // A single character without a terminating zero, so its length is passed along with it.
    const char drive[] = {command.drive};
    dos::reset_disk();
    const bool ready = drive_is_ready(command.drive);
    write_out("Disk drive ");
    write_out(Text(drive, 1));
    write_out_line(ready ? Text(" is ready.") : Text(" is not ready."));
    if (!ready) return exit_refused;

    if (!command.path.empty()) {
        const bool exists = path_exists(command.drive, command.path);
        write_out("Path ");
        dos::write_echoed_word(command.path);
        write_out_line(exists ? Text(" exists.") : Text(" does not exist."));
        return exists ? exit_done : exit_refused;
    }
    // Below 0 means that no space was asked for, so readiness was the whole question; 0 itself
    // goes on to the display.
    if (command.space < 0) return exit_done;

    const int64_t free = free_disk_bytes(command.drive);
    if (command.space > 0) return space_test(Kind::disk, command.space, free);
    show_figure(Kind::disk, free);
    // The old record is read before it is overwritten, both to report the change and to carry its
    // memory figure over. With 5000 recorded and 3000 free, the report says that 5000 were
    // available and 2000 are newly used.
    FreeSpaceRecord record = read_free_space_record(command.drive);
    report_change(Kind::disk, record.disk, free);
    record.disk = free;
    write_free_space_record(command.drive, record);
    return exit_done;
}

// Without a second word the space is -1 and is treated as 0, so a plain /M displays the figure
// just as "/M 0" does.
int check_memory(const Command& command) {
    const int64_t space = command.space < 0 ? 0 : command.space;
    const int64_t free = free_memory_bytes();
    if (space > 0) return space_test(Kind::memory, space, free);
    show_figure(Kind::memory, free);
    FreeSpaceRecord record = read_free_space_record(root_of_current_drive);
    // Only "/M 0" reports the change, but a plain /M still stores its figure below, and the next
    // report counts from there.
    if (command.second_word) report_change(Kind::memory, record.memory, free);
    // Only the memory figure is replaced; the disk figure goes back as it was read.
    record.memory = free;
    write_free_space_record(root_of_current_drive, record);
    return exit_done;
}

}  // namespace

int run_program() {
    const Command command = read_command_line();
    if (command.job == Job::help) return show_help(banner, help_lines);
    // The invalid jobs have to end in refuse, because the last line takes every job other than
    // disk for memory.
    if (command.job == Job::invalid_drive) refuse("Invalid drive.");
    if (command.job == Job::invalid_option) refuse("Invalid option.");
    if (command.job == Job::invalid_path_character) refuse("Invalid character in path name.");
    return command.job == Job::disk ? check_disk(command) : check_memory(command);
}
