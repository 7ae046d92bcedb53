/*
 * Keeps one answer per drive letter and serves both public questions from it. Whichever function
 * first asks about a drive runs the probe and stores the result, failures included; later calls
 * read the stored slot. A local drive stores no free-byte figure, so that is read afresh on each
 * request, while other drives return the one their probe brought back.
 */
#include "drive_answers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "../system/bounded_call.h"
#include "../system/run_wide.h"
#include "drives.h"
#include "local_file_system.h"

namespace host {
namespace {

struct Answer {
    bool answers = false;
    std::optional<int64_t> free_bytes;  // taken with the answer, for a drive that may hang
};

RunWide<std::array<std::optional<Answer>, 26>> answers;

int64_t free_bytes_of(const std::string& root) {
    struct statvfs figures;
    if (::statvfs(root.c_str(), &figures) != 0) return -1;
    const unsigned long long bytes = (unsigned long long)figures.f_bavail * figures.f_frsize;
    // Clamped so that a huge product cannot turn negative and pass for the -1 of a failed statvfs.
    return int64_t(std::min<unsigned long long>(bytes, INT64_MAX));
}

bool opens_as_directory(const std::string& root) {
    const int descriptor = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

// Lies below anything free_bytes_of returns, so a root that lists but has no figure (-1) still
// counts as answering.
constexpr int64_t not_listed = INT64_MIN;

// In the child: the root listed (one entry read, so that a dead server is
// asked), then the free bytes.
int64_t listed_and_free_bytes(const std::string& root) {
    DIR* listing = ::opendir(root.c_str());
    if (!listing) return not_listed;
    const bool read = ::readdir(listing) != nullptr;
    ::closedir(listing);
    return read ? free_bytes_of(root) : not_listed;
}

Answer asked(const std::string& root) {
    if (root.empty()) return {};
    if (lies_on_local_file_system(root)) return {opens_as_directory(root), std::nullopt};
    const int64_t listed = answer_within_bound([&root] { return listed_and_free_bytes(root); }).value_or(not_listed);
    if (listed == not_listed) return {};
    return {true, listed};
}

const Answer& answer_of(int drive) {
    if (!answers[drive]) answers[drive] = asked(drive_root(drive));
    return *answers[drive];
}

}  // namespace

// The range test must come first, since answer_of indexes the 26 slots unchecked.
bool drive_answers(int drive) { return drive >= 0 && drive <= 25 && answer_of(drive).answers; }

void forget_drive_answers() { answers.forget(); }

int64_t drive_free_bytes(int drive) {
    if (!drive_answers(drive)) return -1;
    const Answer& answer = answer_of(drive);
    return answer.free_bytes ? *answer.free_bytes : free_bytes_of(drive_root(drive));
}

}  // namespace host
