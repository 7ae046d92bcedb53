#include "paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>
#include <vector>

#include "../../common/services.h"
#include "../system/command_words.h"
#include "../system/run_wide.h"
#include "drive_answers.h"
#include "drives.h"

namespace host {
namespace {

using Names = std::vector<std::string>;

// Directory entries looked at, at most, to resolve one path: names that match
// case-blind many times over at many levels cannot make a run crawl.
constexpr int resolution_budget = 256;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The programs hand over names and paths whole up to PATH_MAX; one that long
// or longer (it may have been cut there) is not found, never taken in part.
static_assert(dos::host_path_max == PATH_MAX);
bool too_long(Text dos_path) { return dos_path.length >= PATH_MAX; }

std::string joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// What the run found at each host path it looked at (the entry itself, a
// link unfollowed), so that a name it touches again and again (TOVRIN's
// record: the ready check, the read, the replacement) costs one look.
struct LookedAt {
    int error = 0;  // 0, or why there is nothing to look at
    struct stat status;
};
RunWide<std::unordered_map<std::string, LookedAt>> looked_at;

const LookedAt& look_at(const std::string& path) {
    const auto [entry, added] = looked_at->try_emplace(path);
    if (added && ::lstat(path.c_str(), &entry->second.status) != 0) entry->second.error = errno;
    return entry->second;
}

bool entry_exists(const std::string& path) { return look_at(path.empty() ? "." : path).error == 0; }

bool same_ignoring_case(const char* a, const char* b) {
    for (; upper_char(*a) == upper_char(*b); ++a, ++b)
        if (*a == 0) return true;
    return false;
}

struct Resolution {
    std::string path;
    size_t found;  // how many of the names were found
};

Resolution resolved_below(const std::string& directory, const Names& names, size_t next, int& budget) {
    std::string typed = directory;
    for (size_t i = next; i < names.size(); ++i) typed = joined(typed, names[i]);
    Resolution best{typed, next};
    if (next == names.size()) return best;
    const std::string& name = names[next];
    // Whether the names after `entry` are all found below it.
    auto complete_below = [&](const std::string& entry) {
        if (--budget < 0) return true;
        Resolution tried = resolved_below(joined(directory, entry), names, next + 1, budget);
        if (tried.found > best.found) best = tried;
        return best.found == names.size();
    };
    if (name == "." || name == "..") {
        complete_below(name);
        return best;
    }
    const std::vector<std::string> spellings = spellings_before_listing(name);
    for (const std::string& spelling : spellings)
        if (entry_exists(joined(directory, spelling)) && complete_below(spelling)) return best;
    if (DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            if (std::find(spellings.begin(), spellings.end(), entry->d_name) == spellings.end() &&
                same_ignoring_case(entry->d_name, name.c_str()) && complete_below(entry->d_name))
                break;
        ::closedir(listing);
    }
    return best;
}

std::string resolved(const std::string& directory, const Names& names) {
    int budget = resolution_budget;
    return resolved_below(directory, names, 0, budget).path;
}

// The names of a path; ".." within a drive takes the name before it away.
void add_names(Names& names, Text path, bool within_drive) {
    int i = 0;
    while (i < path.length) {
        int end = i;
        while (end < path.length && !is_separator(path[end])) ++end;
        const std::string name(path.chars + i, end - i);
        if (name == ".." && within_drive) {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        i = end + 1;
    }
}

bool resolve_typed(Text dos_path, std::string& host_path, int* drive_used) {
    Text rest = dos_path;
    int drive = -1;
    if (rest.length >= 2 && is_letter(rest[0]) && rest[1] == ':') {
        drive = upper_char(rest[0]) - 'A';
        rest = rest.from(2);
    } else if (rest.length > 0 && rest[0] == '\\') {
        drive = current_drive();
    }
    if (drive_used) *drive_used = drive;

    Names names;
    if (drive < 0) {
        const bool absolute = rest.length > 0 && rest[0] == '/';
        add_names(names, rest, false);
        host_path = resolved(absolute ? "/" : "", names);
        if (host_path.empty()) host_path = ".";
        return true;
    }
    const std::string root = drive_root(drive);
    if (root.empty() || !drive_answers(drive)) return false;
    if (rest.length == 0 || !is_separator(rest[0])) {
        const std::string current = drive_current_directory(drive);
        add_names(names, {current.data(), int(current.size())}, true);
    }
    add_names(names, rest, true);
    host_path = resolved(root, names);
    return true;
}

Text text_of(const std::string& s) { return {s.data(), int(s.size())}; }

}  // namespace

bool path_status(const std::string& host_path, struct stat& status) {
    const LookedAt& entry = look_at(host_path);
    if (entry.error == 0 && !S_ISLNK(entry.status.st_mode)) {
        status = entry.status;
        return true;
    }
    if (entry.error == 0) return ::stat(host_path.c_str(), &status) == 0;
    errno = entry.error;
    return false;
}

void forget_path_status(const std::string& host_path) { looked_at->erase(host_path); }

std::vector<std::string> spellings_before_listing(const std::string& name) {
    std::string lower = name, upper = name;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    for (char& c : upper) c = upper_char(c);
    std::vector<std::string> spellings = {name};
    if (lower != name) spellings.push_back(lower);
    if (upper != name && upper != lower) spellings.push_back(upper);
    return spellings;
}

bool resolve_path(Text dos_path, std::string& host_path, int* drive_used) {
    if (too_long(dos_path)) return false;
    return resolve_typed(text_of(as_typed(dos_path)), host_path, drive_used);
}

bool resolve_directory_and_name(Text given_path, std::string& host_directory, std::string& name) {
    if (too_long(given_path)) return false;
    const std::string typed = as_typed(given_path);
    const Text dos_path = text_of(typed);
    int split = dos_path.length;
    while (split > 0 && !is_separator(dos_path[split - 1]) && !(split == 2 && dos_path[1] == ':')) --split;
    name.assign(dos_path.chars + split, dos_path.length - split);
    if (split == 0) {
        host_directory = ".";
        return true;
    }
    return resolve_typed(dos_path.first(split), host_directory, nullptr);
}

}  // namespace host
