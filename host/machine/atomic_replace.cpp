#include "atomic_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "../../common/text.h"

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

constexpr int hidden_digits = 16;

// ".NAME.~" and 16 random hexadecimal digits beside the target: hidden from
// every search, and not to be guessed by whoever would plant something there.
std::string hidden_name(const std::string& target) {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != ssize_t(sizeof random)) random ^= uint64_t(::getpid()) << 32;
    const ShortText<8> high = hex_text<8>(uint32_t(random >> 32)), low = hex_text<8>(uint32_t(random));
    const std::string digits = std::string(high.chars, high.length) + std::string(low.chars, low.length);
    const std::string directory = directory_of(target);
    return (directory == "/" ? "" : directory) + "/." + name_of(target) + ".~" + digits;
}

bool is_hidden_name_of(const char* entry, const std::string& target) {
    const std::string prefix = "." + name_of(target) + ".~";
    const std::string name = entry;
    return name.size() == prefix.size() + hidden_digits && name.rfind(prefix, 0) == 0 &&
           name.find_first_not_of(std::string(hex_digits.chars, hex_digits.length), prefix.size()) == std::string::npos;
}

// A hidden name still there this long after its file was last written
// belongs to a run that was killed between naming the file and renaming it.
constexpr time_t leftover_seconds = 60;

void remove_leftovers(const std::string& target) {
    const std::string directory = directory_of(target);
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        struct stat status;
        if (is_hidden_name_of(entry->d_name, target) &&
            ::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && now - status.st_mtime > leftover_seconds)
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

constexpr int name_attempts = 8;

// Names the unnamed file: through /proc, which any user may; without /proc
// (a bare chroot) by the descriptor itself, which needs privilege.
int link_descriptor(int descriptor, const std::string& name) {
    const std::string descriptor_path = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, descriptor_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return ::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Fresh hidden names, until `take` (0 or an errno value) finds one free.
template <typename Take>
int take_hidden_name(Replacement& replacement, Take take) {
    int error = EEXIST;
    for (int attempt = 0; attempt < name_attempts && error == EEXIST; ++attempt) {
        replacement.hidden = hidden_name(replacement.target);
        error = take(replacement.hidden);
    }
    if (error != 0) replacement.hidden.clear();
    return error;
}

// Gives the unnamed file a hidden name; 0 or an errno value.
int link_unnamed(Replacement& replacement) {
    return take_hidden_name(replacement,
                            [&](const std::string& name) { return link_descriptor(replacement.descriptor, name); });
}

}  // namespace

int begin_replacement(const std::string& target, Replacement& replacement) {
    replacement = {-1, target, ""};
    remove_leftovers(target);
    replacement.descriptor = ::open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (replacement.descriptor >= 0) return 0;
    // File systems without unnamed files say so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    return take_hidden_name(replacement, [&](const std::string& name) {
        replacement.descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return replacement.descriptor >= 0 ? 0 : errno;
    });
}

int finish_replacement(Replacement& replacement) {
    int error = replacement.hidden.empty() ? link_unnamed(replacement) : 0;
    if (::close(replacement.descriptor) != 0 && error == 0) error = errno;
    replacement.descriptor = -1;
    if (error == 0 && ::rename(replacement.hidden.c_str(), replacement.target.c_str()) != 0) error = errno;
    if (error != 0 && !replacement.hidden.empty()) ::unlink(replacement.hidden.c_str());
    replacement = {};
    return error;
}

void abandon_replacement(Replacement& replacement) {
    if (replacement.descriptor >= 0) ::close(replacement.descriptor);
    if (!replacement.hidden.empty()) ::unlink(replacement.hidden.c_str());
    replacement = {};
}

}  // namespace host
