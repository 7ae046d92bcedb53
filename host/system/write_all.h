// Writes every byte to a descriptor, again after a signal cuts a write short.
// Safe in a signal handler: it is nothing but write(2).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace host {

// False when a write fails (a full disk, a closed pipe, a file size limit).
inline bool write_all(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

}  // namespace host
