/*
 * Reads a file together with an identity made of its device, inode, size and times, and replaces a
 * file by renaming a finished new one over it. A reader that opens the path therefore gets the old
 * content or the new, not a half-written mix. Comparing identities lets a caller notice that the
 * file at a path has changed.
 */
#include "state_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace host {
namespace {

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileIdentity identity_from(const struct stat& status) {
    return {true, status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

// The name stays in the target's directory because rename cannot cross file systems: "a/b" gives
// "a/.state-" and 16 hexadecimal digits.
std::string unpredictable_name_beside(const std::string& path) {
    uint64_t random = 0;
    // GRND_NONBLOCK fails rather than waits when the random pool is not ready; the clock mixed
    // with the process number then serves instead.
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        random = uint64_t(nanoseconds(now)) ^ uint64_t(::getpid()) << 40;
    }
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    char name[32];
    std::snprintf(name, sizeof name, ".state-%016llx", static_cast<unsigned long long>(random));
    return directory + name;
}

bool write_all(int descriptor, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        // Interrupted before anything was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += size_t(written);
    }
    return true;
}

}  // namespace

FileIdentity identity_of(const std::string& path) {
    struct stat status;
    // lstat describes a symbolic link itself, not its target.
    return ::lstat(path.c_str(), &status) == 0 ? identity_from(status) : FileIdentity{};
}

bool read_regular_file(const std::string& path, size_t limit, std::string& bytes, FileIdentity& identity) {
    bytes.clear();
    identity = {};
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open from
    // waiting on a FIFO without a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
        // Taken from the open descriptor, so it belongs to the file being read even if the path is
        // replaced meanwhile.
        identity = identity_from(status);
        bytes.resize(limit);
        size_t done = 0;
        while (done < limit) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, limit - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += size_t(got);
        }
        bytes.resize(done);
    }
    ::close(descriptor);
    // True means a regular file was opened; bytes holds at most limit bytes of it.
    return regular;
}

bool replace_file(const std::string& path, const std::string& bytes) {
    std::string temporary;
    int descriptor = -1;
    // O_EXCL makes a taken name fail with EEXIST, and only that failure earns another name, up to
    // four in all.
    for (int attempt = 0; attempt < 4 && descriptor < 0; ++attempt) {
        temporary = unpredictable_name_beside(path);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) return false;
    }
    if (descriptor < 0) return false;
    const bool written = write_all(descriptor, bytes);
    // The close comes first so that it happens even after a failed write; unless all three
    // succeed, the old file stays and the temporary one is removed.
    if (::close(descriptor) == 0 && written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace host
