// Drive letters of the emulated PC mapped onto host directories, and each
// drive's current directory.
#pragma once

#include <string>

namespace host {

// The host directory of a drive (0 = A), or empty when there is no such drive.
std::string drive_root(int drive);
// A write-protected drive: creates, writes and deletes there fail, reads work.
bool drive_read_only(int drive);
int current_drive();
void select_drive(int drive);
// The drive's current directory, relative to its root with "/" between names
// (empty for the root): the working directory when it lies inside the drive,
// else the root, until a program changes it.
std::string drive_current_directory(int drive);
void set_drive_current_directory(int drive, const std::string& relative_directory);
// The part of a host path below the drive's root, in the form kept above;
// false when it lies outside the drive (symbolic links resolved).
bool relative_within_drive(const std::string& host_path, int drive, std::string& relative);

}  // namespace host
