#include "run_terminal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace host {
namespace {

const dev_t any_controlling_terminal = makedev(5, 0);  // /dev/tty

// The controlling terminal's device, from field 7 of /proc/self/stat, which
// holds it in the old encoding; 0 for none.
dev_t controlling_terminal() {
    FILE* stat_file = std::fopen("/proc/self/stat", "re");
    if (!stat_file) return 0;
    char text[1024] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, stat_file);
    std::fclose(stat_file);
    text[length] = '\0';
    // The program's name, in parentheses, may hold blanks and parentheses itself.
    const char* after_name = std::strrchr(text, ')');
    unsigned int number = 0;
    if (!after_name || std::sscanf(after_name + 1, " %*c %*d %*d %*d %u", &number) != 1 || number == 0) return 0;
    return makedev((number >> 8) & 0xFFF, (number & 0xFF) | ((number >> 12) & 0xFFF00));
}

}  // namespace

bool is_run_terminal(const std::string& path) {
    struct stat device;
    if (::stat(path.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return false;
    const dev_t controlling = controlling_terminal();
    if (device.st_rdev == any_controlling_terminal || (controlling != 0 && device.st_rdev == controlling)) return true;
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream;
        if (::isatty(descriptor) && ::fstat(descriptor, &stream) == 0 && stream.st_rdev == device.st_rdev) return true;
    }
    return false;
}

}  // namespace host
