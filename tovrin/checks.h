// TOVRIN's tests and measurements of a drive and of memory.
#pragma once

#include "../common/text.h"

// A drive is ready when TOVRIN.$$$ in its root can be opened or is reported
// missing; any other answer (no disk, unreadable, no such drive) is not ready.
bool drive_is_ready(char drive);
// Whether the directory `path` (from the drive's current directory, or from
// its root when it starts with "\") can be made the drive's current
// directory. The current drive and every drive's current directory are as
// they were afterwards.
bool path_exists(char drive, Text path);
int64_t free_disk_bytes(char drive);  // -1 when the drive is refused
int64_t free_memory_bytes();
