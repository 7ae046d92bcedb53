// A file written in place of another: it has no name until it is complete,
// then takes the target's name in one rename, so a killed run or a failed
// write leaves the old file as it was and never a part-written one. No
// existing file is ever opened for it, so a link or a FIFO planted at any
// name cannot redirect or block the write. For the moment between naming
// and renaming, the file has a hidden name: the target's own, ".NAME.~",
// taken under a lock on the directory (so that whatever a killed run left
// there goes); when that lock is another run's, and where the file system
// has no unnamed files, an unpredictable one in a staging directory beside
// the target (".batkit~", there only while a replacement needs it). No
// replacement looks through the target's directory, however large; what a
// killed run left in the staging directory is removed by a later
// replacement there, and nothing else but the run's own names is removed.
#pragma once

#include <string>

namespace host {

struct Replacement {
    int descriptor = -1;
    // What the names below are relative to: AT_FDCWD for paths; else a
    // directory whose lock the caller holds, which covers the hidden name.
    int directory = -1;
    std::string target;
    std::string hidden;  // where the file system has no unnamed files: the hidden name written under
};

// Opens the new file in the target's directory; 0 or an errno value.
int begin_replacement(const std::string& target, Replacement& replacement);
// The same for `name` in `directory`, a descriptor of a directory whose
// lock the caller holds: the hidden name is beside the target at once.
int begin_replacement_in_locked(int directory, const std::string& name, Replacement& replacement);
// Puts the complete file in the target's place and closes it; 0 or an errno value.
int finish_replacement(Replacement& replacement);
// Closes and drops the new file; the target is not touched.
void abandon_replacement(Replacement& replacement);

}  // namespace host
