// The state file on the host's file system: read without following a link or
// waiting on a FIFO, replaced atomically, and told apart from its last
// version by its identity and stamps.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified_nanoseconds = 0;
    int64_t changed_nanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `name` (a link itself, unless `follow_link`) names in `directory` (a
// descriptor, or AT_FDCWD for a name relative to the working directory or absolute).
FileIdentity identity_of(int directory, const char* name, bool follow_link = false);

// A file read and kept open. While it is open its inode number cannot be
// given to another file, so a path whose identity equals `identity` still
// names this very file, however many files were put in its place meanwhile.
struct KeptFile {
    int descriptor = -1;
    FileIdentity identity;  // nothing (exists false) when no regular file was read
};

// At most `limit` bytes of the file `name` in `directory` (as for identity_of), kept open in `kept` (in place
// of the file kept before); false, with nothing read or kept, unless it is a
// regular file (a link is not followed).
bool read_regular_file(int directory, const char* name, size_t limit, std::string& bytes, KeptFile& kept);
void close_kept_file(KeptFile& kept);

// Puts a file of `bytes` in place of `name` in `directory`, a directory whose
// lock the caller holds (atomic_replace.h): on any failure nothing is left
// behind and the old file stays. 0 or an errno value.
int replace_file_in_locked(int directory, const char* name, const std::string& bytes);

}  // namespace host
