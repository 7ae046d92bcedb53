#include "atomic_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "../../common/text.h"
#include "bounded_flock.h"

namespace host {
namespace {

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& directory, const std::string& name) {
    return (directory == "/" ? "" : directory) + "/" + name;
}

constexpr int hidden_digits = 16;

// ".NAME.~" and 16 random hexadecimal digits: hidden from every search, and
// not to be guessed by whoever would plant something there.
std::string hidden_name(const std::string& target) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != ssize_t(sizeof random)) random ^= uint64_t(::getpid()) << 32;
    const ShortText<8> high = hex_text<8>(uint32_t(random >> 32)), low = hex_text<8>(uint32_t(random));
    const std::string digits = std::string(high.chars, high.length) + std::string(low.chars, low.length);
    return "." + name_of(target) + ".~" + digits;
}

// A hidden name of some target: ".NAME.~" and the random digits.
bool is_hidden_name(const std::string& entry) {
    if (entry.size() <= hidden_digits + 2 || entry[0] != '.') return false;
    const size_t digits = entry.size() - hidden_digits;
    return entry.compare(digits - 2, 2, ".~") == 0 &&
           entry.find_first_not_of(std::string(hex_digits.chars, size_t(hex_digits.length)), digits) == std::string::npos;
}

// A hidden name still there this long after its file was last written
// belongs to a run that was killed between naming the file and renaming it.
constexpr time_t leftover_seconds = 60;

// The staging directory is this user's alone, so what it holds is this user's runs' files.
void remove_leftovers(const std::string& staging) {
    DIR* listing = ::opendir(staging.c_str());
    if (!listing) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status;
        if (is_hidden_name(entry->d_name) &&
            ::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && now - status.st_mtime > leftover_seconds)
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

constexpr const char* staging_name = ".batkit~";

// Where the new file has its hidden name until it is renamed over the
// target: a staging directory beside the target, made for the replacement
// and removed after it, so that nothing in the target's own directory needs
// looking through. One already there holds other runs' files, or what
// killed runs left, which goes. One that others may change (planted, or a
// link) is not used: the hidden name is then beside the target, and nothing
// there but the run's own name is ever removed, so that no name planted
// there makes a replacement look through the directory.
std::string place_for_hidden_name(const std::string& target) {
    const std::string directory = directory_of(target);
    const std::string staging = joined(directory, staging_name);
    if (::mkdir(staging.c_str(), 0700) == 0) return staging;
    struct stat status;
    if (errno == EEXIST && ::lstat(staging.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        remove_leftovers(staging);
        return staging;
    }
    return directory;
}

// Removes the staging directory once no replacement uses it.
void leave_staging(const std::string& hidden, const std::string& target) {
    const std::string place = directory_of(hidden);
    if (!hidden.empty() && place != directory_of(target)) ::rmdir(place.c_str());
}

// Tries a fresh hidden name for each attempt, in the staging directory
// again should another run have removed it meanwhile.
constexpr int name_attempts = 8;

// Names the unnamed file: through /proc, which any user may; without /proc
// (a bare chroot) by the descriptor itself, which needs privilege.
int link_descriptor(int descriptor, int directory, const std::string& name) {
    const std::string descriptor_path = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, descriptor_path.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return ::linkat(descriptor, "", directory, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Fresh hidden names until `take` (0 or an errno value) has one.
template <typename Take>
int take_hidden_name(Replacement& replacement, Take take) {
    int error = EEXIST;
    for (int attempt = 0; attempt < name_attempts && (error == EEXIST || error == ENOENT); ++attempt) {
        leave_staging(replacement.hidden, replacement.target);
        replacement.hidden = joined(place_for_hidden_name(replacement.target), hidden_name(replacement.target));
        error = take(replacement.hidden);
    }
    if (error != 0) {
        leave_staging(replacement.hidden, replacement.target);
        replacement.hidden.clear();
    }
    return error;
}

// Gives the unnamed file a hidden name in the staging directory; 0 or an errno value.
int link_unnamed(Replacement& replacement) {
    return take_hidden_name(replacement,
                            [&](const std::string& name) { return link_descriptor(replacement.descriptor, AT_FDCWD, name); });
}

// Another run's replacement holds the directory's lock for a link and a
// rename only; whoever holds it longer is no replacement, and the staging
// directory serves instead.
constexpr long lock_wait_nanoseconds = 100000000L;

// An exclusive lock on a directory, when it can be had within a moment.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& directory)
        : descriptor_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor_ >= 0 && flock_within(descriptor_, lock_wait_nanoseconds) != 0) release();
    }
    ~DirectoryLock() { release(); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    bool held() const { return descriptor_ >= 0; }

private:
    void release() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }
    int descriptor_;
};

std::string name_beside_target(const Replacement& replacement) {
    return joined(directory_of(replacement.target), "." + name_of(replacement.target) + ".~");
}

// With the directory locked: the one hidden name beside the target,
// ".NAME.~", where anything found is a killed run's leftover and goes. 0, or
// an errno value when what stands there is not this user's to remove.
int clear_name_beside_target(const Replacement& replacement, std::string& name) {
    name = name_beside_target(replacement);
    return ::unlinkat(replacement.directory, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

// The unnamed file linked at the hidden name beside the target; 0 or an errno value.
int link_beside_target(Replacement& replacement) {
    std::string name;
    if (const int error = clear_name_beside_target(replacement, name); error != 0) return error;
    if (const int error = link_descriptor(replacement.descriptor, replacement.directory, name); error != 0) return error;
    replacement.hidden = name;
    return 0;
}

// Opens the new file in the directory of the replacement's target; 0 or an errno value.
int open_unnamed(Replacement& replacement) {
    replacement.descriptor =
        ::openat(replacement.directory, directory_of(replacement.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (replacement.descriptor >= 0) return 0;
    // File systems without unnamed files say so in one of these ways.
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? EOPNOTSUPP : errno;
}

void remove_hidden(const Replacement& replacement) {
    if (!replacement.hidden.empty()) ::unlinkat(replacement.directory, replacement.hidden.c_str(), 0);
}

}  // namespace

int begin_replacement(const std::string& target, Replacement& replacement) {
    replacement = {-1, AT_FDCWD, target, ""};
    if (const int error = open_unnamed(replacement); error != EOPNOTSUPP) return error;
    return take_hidden_name(replacement, [&](const std::string& name) {
        replacement.descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return replacement.descriptor >= 0 ? 0 : errno;
    });
}

int begin_replacement_in_locked(int directory, const std::string& name, Replacement& replacement) {
    replacement = {-1, directory, name, ""};
    if (const int error = open_unnamed(replacement); error != EOPNOTSUPP) return error;
    std::string hidden;
    if (const int error = clear_name_beside_target(replacement, hidden); error != 0) return error;
    replacement.descriptor =
        ::openat(directory, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (replacement.descriptor < 0) return errno;
    replacement.hidden = hidden;
    return 0;
}

int finish_replacement(Replacement& replacement) {
    int error = 0;
    std::optional<DirectoryLock> lock;  // held until the rename is done
    if (replacement.hidden.empty() && replacement.directory != AT_FDCWD) {
        error = link_beside_target(replacement);
    } else if (replacement.hidden.empty()) {
        lock.emplace(directory_of(replacement.target));
        if (!lock->held() || link_beside_target(replacement) != 0) error = link_unnamed(replacement);
    }
    if (::close(replacement.descriptor) != 0 && error == 0) error = errno;
    replacement.descriptor = -1;
    if (error == 0 && ::renameat(replacement.directory, replacement.hidden.c_str(), replacement.directory,
                                 replacement.target.c_str()) != 0)
        error = errno;
    if (error != 0) remove_hidden(replacement);
    leave_staging(replacement.hidden, replacement.target);
    replacement = {};
    return error;
}

void abandon_replacement(Replacement& replacement) {
    if (replacement.descriptor >= 0) ::close(replacement.descriptor);
    remove_hidden(replacement);
    leave_staging(replacement.hidden, replacement.target);
    replacement = {};
}

}  // namespace host
