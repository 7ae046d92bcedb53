// The host's form of DOS's read-only attribute.
#pragma once

#include <sys/stat.h>

namespace host {

// A file whose owner has no write permission bit. The bit decides, not
// whether this process could write the file: root may write anything, and a
// run as root must see the same files read-only as a run as their owner.
inline bool is_read_only(mode_t mode) { return (mode & S_IWUSR) == 0; }

}  // namespace host
