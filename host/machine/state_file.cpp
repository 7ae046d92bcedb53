#include "state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "atomic_replace.h"
#include "../write_all.h"

namespace host {
namespace {

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

FileIdentity identity_from(const struct stat& status) {
    return {true, status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

}  // namespace

FileIdentity identity_of(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? identity_from(status) : FileIdentity{};
}

bool read_regular_file(const std::string& path, size_t limit, std::string& bytes, FileIdentity& identity) {
    bytes.clear();
    identity = {};
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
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
    return regular;
}

bool replace_file(const std::string& path, const std::string& bytes) {
    Replacement replacement;
    if (begin_replacement(path, replacement) != 0) return false;
    if (write_all(replacement.descriptor, bytes.data(), bytes.size())) return finish_replacement(replacement) == 0;
    abandon_replacement(replacement);
    return false;
}

}  // namespace host
