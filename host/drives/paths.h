// DOS paths as the programs hand them over, turned into host paths.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "../../common/text.h"

namespace host {

// A DOS path in host terms: "X:" picks a mapped drive, "\" starts at the root
// of the current drive, "/" at the host's root, anything else at the working
// directory (or, after "X:", at X's current directory). "\" and "/" both
// separate names; each name is matched case-blind against the directory's
// entries, the name as the user typed it first (the program hands it over
// upper-cased: as_typed gives its case back), then in lower case, then in
// capitals, so that a directory is listed only when the name is there in
// none of these; when a match leads nowhere (the
// names after it are not found below it) the other matches are tried in
// directory order, and the one under which most names are found is taken.
// Names that match nothing are kept as typed. `drive` is the drive named ("X:" or "\"), or -1
// for a host path. False when that drive does not exist or does not answer
// (drive_answers.h); that is asked before anything else touches the drive.
// False too for a path of PATH_MAX characters or more.
bool resolve_path(Text dos_path, std::string& host_path, int* drive = nullptr);

// The status of a host path (links followed) as the run found it when it
// first looked there, resolving a path or here: a name a run touches again
// and again costs one look. False, with errno set, when nothing is there.
// What the run itself changes there it forgets (forget_path_status), and a
// new run forgets it all (new_run.h).
bool path_status(const std::string& host_path, struct stat& status);
void forget_path_status(const std::string& host_path);

// The spellings of a name looked up before its directory is listed: as
// typed, then all in lower case, then all in capitals, each once.
std::vector<std::string> spellings_before_listing(const std::string& name);

// The directory part of a mask resolved as above, and the last name left as it is.
bool resolve_directory_and_name(Text dos_path, std::string& host_directory, std::string& name);

}  // namespace host
