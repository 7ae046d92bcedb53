/*
 * Reads a file whole through one descriptor, which stays open beside the identity taken from it,
 * so that a later identity_of on the same name shows whether the file was replaced. Writing goes
 * through a replacement that is begun, filled, and then finished or abandoned; it leaves any
 * KeptFile alone, so the caller closes its own.
 */
#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "../system/atomic_replace.h"
#include "../system/write_all.h"

namespace host {
namespace {

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileIdentity identity_from(const struct stat& status) {
    return {
        true, status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

}  // namespace

// Any failure gives the empty identity, which equals that of a KeptFile holding nothing: a file
// missing before and still missing counts as unchanged.
FileIdentity identity_of(int directory, const char* name, bool follow_link) {
    struct stat status;
    return ::fstatat(directory, name, &status, follow_link ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? identity_from(status)
                                                                                          : FileIdentity{};
}

bool read_regular_file(int directory, const char* name, size_t limit, std::string& bytes, KeptFile& kept) {
    close_kept_file(kept);
    bytes.clear();
    const int descriptor = ::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    // Checked on the descriptor, not the name, so the file tested is the file read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    kept = {descriptor, identity_from(status)};
    // Files are replaced whole, never grown: as much as the file held when it was opened.
    const size_t wanted = size_t(status.st_size) < limit ? size_t(status.st_size) : limit;
    bytes.resize(wanted);
    size_t done = 0;
    while (done < wanted) {
        const ssize_t got = ::read(descriptor, bytes.data() + done, wanted - done);
        if (got < 0 && errno == EINTR) continue;
        // A read error ends the loop as the end of the file does: the caller gets true with fewer
        // bytes.
        if (got <= 0) break;
        done += size_t(got);
    }
    bytes.resize(done);
    return true;
}

void close_kept_file(KeptFile& kept) {
    if (kept.descriptor >= 0) ::close(kept.descriptor);
    kept = {};
}

int replace_file_in_locked(int directory, const char* name, const std::string& bytes) {
    Replacement replacement;
    if (const int error = begin_replacement_in_locked(directory, name, replacement); error != 0) return error;
    if (write_all(replacement.descriptor, bytes.data(), bytes.size())) return finish_replacement(replacement);
    // Taken before abandon_replacement can change errno; EIO stands in for 0, which would tell the
    // caller that the write succeeded.
    const int error = errno != 0 ? errno : EIO;
    abandon_replacement(replacement);
    return error;
}

}  // namespace host
