// Drive letters of the emulated PC mapped onto host directories, and DOS
// paths turned into host paths.
#pragma once

#include <string>

#include "../text.h"

namespace host {

// The host directory of a drive (0 = A), or empty when there is no such drive.
std::string drive_root(int drive);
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
// The current drive and every drive's current directory as a new run finds them.
void forget_drive_state();

// A DOS path as a program hands it over, in host terms: "X:" picks a mapped
// drive, "\" starts at the root of a drive, "/" at the host's root, anything
// else at the working directory (or, after "X:", at X's current directory).
// "\" and "/" both separate names; each name is matched case-blind against
// the directory's entries, exact names first. Names that match nothing are
// kept as typed. False when the drive does not exist or does not answer
// (disk.h); that is asked before anything else touches the drive.
bool resolve_path(Text dos_path, std::string& host_path, int* drive = nullptr);

// The directory part of a mask resolved as above, and the last name left as it is.
bool resolve_directory_and_name(Text dos_path, std::string& host_directory, std::string& name);

// An existing entry of `directory` that equals `name` ignoring case (the
// exact name first), or empty.
std::string find_entry(const std::string& directory, const std::string& name);

bool same_ignoring_case(const char* a, const char* b);

}  // namespace host
