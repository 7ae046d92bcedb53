#include "machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "../system/diagnostic_line.h"
#include "machine_ini.h"
#include "state_file.h"
#include "state_lock.h"
#include "../system/password_database.h"

namespace host {
namespace {

[[noreturn]] void refuse(const std::string& what) {
    write_diagnostic_line(what);
    std::exit(1);
}

constexpr const char* choose_another = "; set BATKIT_MACHINE to choose another";

// XDG_STATE_HOME counts only as an absolute path, as the XDG rules say.
std::string default_machine_directory() {
    if (const char* machine = std::getenv("BATKIT_MACHINE"); machine && *machine) return machine;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/batkit";
    const std::string home = home_directory();
    if (home.empty())
        refuse(std::string("no home directory to hold the machine directory (HOME is unset, and the password "
                           "database names none)") +
               choose_another);
    return home + "/.local/state/batkit";
}

bool is_directory(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// As mkdir -p: each missing directory on the way, then the path itself,
// private (as ~/.ssh is): another user can neither read the PC nor hold its
// lock. A failure names the directory that could not be made, and why.
void make_directory_with_parents(const std::string& path) {
    if (is_directory(path)) return;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string step = path.substr(0, slash);
        const int failure = ::mkdir(step.c_str(), 0700) == 0 ? 0 : errno;
        if (failure != 0 && (failure != EEXIST || !is_directory(step))) {
            const std::string cause = std::strerror(failure == EEXIST ? ENOTDIR : failure);
            refuse(quotable(path, path.size()) + ": the machine directory cannot be created (" +
                   (slash == std::string::npos ? cause : quotable(step, step.size()) + ": " + cause) + ")" +
                   choose_another);
        }
        if (slash == std::string::npos) return;
    }
}

// Far more than any machine.ini a person writes: a bigger file (a sparse one
// of gigabytes) would only keep the run reading.
constexpr off_t largest_ini_file = off_t(64) << 20;

// The identity of machine.ini as last read: a transaction that finds another
// reads it again.
FileIdentity ini_identity;
bool ini_looked_at_again = false;

// The machine directory as the run opened it: machine.ini is read through
// it, so that a directory put in its place mid-run is never mixed with it.
int directory_descriptor(const std::string& directory) {
    if (const int error = open_machine_directory(directory); error != 0)
        refuse(quotable(directory, directory.size()) + ": the machine directory cannot be opened (" +
               std::strerror(error) + ")" + choose_another);
    return machine_directory_descriptor();
}

// The text of machine.ini; false when there is none. A file that is there
// but cannot be read, or is no regular file, ends the run.
bool read_ini_file(int directory, const std::string& file, std::string& text) {
    ini_identity = identity_of(directory, "machine.ini", true);
    const int descriptor = ::openat(directory, "machine.ini", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT) return false;
    if (descriptor < 0) refuse(quotable(file, file.size()) + ": cannot be read (" + std::strerror(errno) + ")");
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        refuse(quotable(file, file.size()) + ": cannot be read (not a regular file)");
    const std::string too_large = quotable(file, file.size()) + ": cannot be read (larger than 64 MiB)";
    if (status.st_size > largest_ini_file) refuse(too_large);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) refuse(quotable(file, file.size()) + ": cannot be read (" + std::strerror(errno) + ")");
        if (got == 0) break;
        text.append(buffer, size_t(got));
        if (text.size() > size_t(largest_ini_file)) refuse(too_large);  // it grew while being read
    }
    ::close(descriptor);
    return true;
}

}  // namespace

std::string home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    PasswordEntry entry;
    if (!password_entry(::getuid(), entry) || entry.home == "/") return "";
    return entry.home;
}

void load_machine_config() {
    MachineConfig config;
    config.directory = default_machine_directory();
    make_directory_with_parents(config.directory);
    const std::string default_drive_c = config.directory + "/C";
    config.drive_root[2] = default_drive_c;
    config.drive_root[25] = "/";
    config.drive_read_only[25] = true;

    const std::string file = config.directory + "/machine.ini";
    std::string text;
    int line;
    IniProblem problem;
    if (read_ini_file(directory_descriptor(config.directory), file, text) &&
        !read_machine_ini(text, config, line, problem))
        refuse(quotable(file, file.size()) + ", line " + std::to_string(line) + ": " + problem);
    if (config.drive_root[2] == default_drive_c) ::mkdir(default_drive_c.c_str(), 0777);
    set_machine_config(std::move(config));
}

bool machine_ini_changed() {
    // Read at start: the run's first transaction comes at once.
    if (!std::exchange(ini_looked_at_again, true)) return false;
    const std::string& directory = machine_config().directory;
    return !directory.empty() && identity_of(directory_descriptor(directory), "machine.ini", true) != ini_identity;
}

}  // namespace host
