#include "local_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <vector>

#include "../system/proc_file.h"

namespace host {
namespace {

struct Mount {
    std::string point;
    std::string type;
};

// File systems kept on this machine's disks or in its memory, as the mount
// table names them and as statfs tells them (f_type). Anything else may wait
// on a server or a process: nfs, cifs, fuse.*, autofs, 9p, ceph...
struct LocalType {
    const char* name;
    unsigned long magic;
};
constexpr LocalType local_types[] = {
    {"btrfs", 0x9123683E},  {"devtmpfs", 0x01021994}, {"erofs", 0xE0F5E1E2},    {"exfat", 0x2011BAB0},
    {"ext2", 0xEF53},       {"ext3", 0xEF53},         {"ext4", 0xEF53},         {"f2fs", 0xF2F52010},
    {"hfsplus", 0x482B},    {"iso9660", 0x9660},      {"jfs", 0x3153464A},      {"msdos", 0x4D44},
    {"nilfs2", 0x3434},     {"ntfs3", 0x7366746E},    {"overlay", 0x794C7630},  {"proc", 0x9FA0},
    {"ramfs", 0x858458F6},  {"reiserfs", 0x52654973}, {"squashfs", 0x73717368}, {"sysfs", 0x62656572},
    {"tmpfs", 0x01021994},  {"udf", 0x15013346},      {"vfat", 0x4D44},         {"xfs", 0x58465342}};

bool is_local_type(const std::string& type) {
    return std::any_of(std::begin(local_types), std::end(local_types), [&](const LocalType& t) { return type == t.name; });
}

// The file system of the process's own root. In a chroot whose directory is
// no mount point, or a container's, the mount table lists no mount at "/":
// the one the root lies on is outside the root. statfs asks the root, where
// the process runs already, so it cannot wait on anything more than that.
bool root_is_local() {
    struct statfs status;
    if (::statfs("/", &status) != 0) return false;
    return std::any_of(std::begin(local_types), std::end(local_types),
                       [&](const LocalType& t) { return (unsigned long)(status.f_type) == t.magic; });
}

// The mount table writes a blank, tab, line end or backslash in a path as "\" and three octal digits.
std::string unescaped(const std::string& field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            text += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The whole of a /proc file (a read ends short at no fixed point, so read to the end).
// "source /mount/point type options 0 0" a line, in the order mounted.
std::vector<Mount> mounts() {
    std::vector<Mount> table;
    const std::string text = proc_file_text("/proc/self/mounts");
    for (size_t line = 0; line < text.size();) {
        const size_t end = std::min(text.find('\n', line), text.size());
        const size_t point = text.find(' ', line) + 1, type = text.find(' ', point) + 1, after = text.find(' ', type);
        if (point != 0 && type != 0 && after < end)
            table.push_back({unescaped(text.substr(point, type - 1 - point)), text.substr(type, after - type)});
        line = end + 1;
    }
    return table;
}

bool lies_within(const std::string& path, const std::string& point) {
    return point == "/" || path == point || (path.rfind(point, 0) == 0 && path[point.size()] == '/');
}

// The mount that a path without links lies on: of those at the longest point
// above it, the last mounted, which hides the others.
const Mount* mount_of(const std::vector<Mount>& table, const std::string& path) {
    const Mount* found = nullptr;
    for (const Mount& mount : table)
        if (lies_within(path, mount.point) && (!found || mount.point.size() >= found->point.size())) found = &mount;
    return found;
}

void add_names(std::deque<std::string>& names, const std::string& path, bool in_front) {
    std::deque<std::string> added;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".") added.push_back(name);
        start = end + 1;
    }
    names.insert(in_front ? names.begin() : names.end(), added.begin(), added.end());
}

std::string parent_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

constexpr int max_links = 40;  // as the kernel follows at most

}  // namespace

bool lies_on_local_file_system(const std::string& path) {
    const std::vector<Mount> table = mounts();
    // A path under no mount of the table lies on the root's (a table is
    // needed all the same: without one no mount below the root is known).
    int root_local = -1;  // asked when first needed
    const auto local = [&table, &root_local](const std::string& p) {
        if (const Mount* mount = mount_of(table, p)) return is_local_type(mount->type);
        if (root_local < 0) root_local = !table.empty() && root_is_local();
        return root_local == 1;
    };
    std::deque<std::string> names;
    if (path.empty() || path[0] != '/') {
        char working[PATH_MAX];
        if (!::getcwd(working, sizeof working)) return false;
        add_names(names, working, false);
    }
    add_names(names, path, false);
    // Name by name, links followed as the kernel would, each name's mount
    // checked before the name is looked at.
    std::string reached = "/";
    int links = 0;
    if (!local(reached)) return false;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == "..") {
            reached = parent_of(reached);
            continue;
        }
        std::string next = reached;
        if (next != "/") next += '/';
        next += name;
        if (!local(next)) return false;
        struct stat status;
        if (::lstat(next.c_str(), &status) != 0) return true;  // nothing there, nothing to wait on
        if (!S_ISLNK(status.st_mode)) {
            reached = next;
            continue;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(next.c_str(), target, sizeof target);
        if (++links > max_links || length <= 0 || length == ssize_t(sizeof target)) return false;
        if (target[0] == '/') reached.resize(1);  // back to the root
        add_names(names, std::string(target, size_t(length)), true);
    }
    return true;
}

}  // namespace host
