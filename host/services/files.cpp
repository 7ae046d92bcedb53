// Files on the emulated PC's drives. A created file replaces the old one only
// when it is closed complete (atomic_replace.h); a failed write, a full disk or a
// file size limit leaves the old file as it was. Only regular files are ever
// opened: anything else (a FIFO, a device) is refused at once, never waited on.
// The run's changes to the PC are stored before a created file takes its name,
// and a change that cannot be stored ends the run with the file unwritten.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "../../common/services.h"
#include "../drives/drives.h"
#include "../drives/paths.h"
#include "../drives/read_only.h"
#include "../machine/machine_state.h"
#include "../system/atomic_replace.h"
#include "../system/run_wide.h"
#include "../system/write_all.h"
#include "polling.h"

namespace dos {
namespace {

struct OpenFile {
    int descriptor = -1;        // for reading
    host::Replacement created;  // for a created file until it is closed
    bool write_failed = false;  // then closing keeps the old file as it was
    bool open() const { return descriptor >= 0 || created.descriptor >= 0; }
};

constexpr int first_handle = 5;  // 0 to 4 are DOS's standard handles
using OpenFiles = std::array<OpenFile, 15>;

// Every handle still open closed, as DOS does at a program's end: a file
// being created that was never closed leaves the old one as it was.
void close_every_file(OpenFiles& files) {
    for (OpenFile& open : files) {
        if (open.descriptor >= 0) ::close(open.descriptor);
        abandon_replacement(open.created);
        open = {};
    }
}

host::RunWide<OpenFiles> open_files(close_every_file);

int error_for(int error_number, const std::string& path) {
    if (error_number == ENOENT || error_number == ENOTDIR) {
        const auto slash = path.find_last_of('/');
        struct stat status;
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? error_file_not_found
                                                                               : error_path_not_found;
    }
    return error_number == EROFS ? error_write_protected : error_access_denied;
}

OpenFile* file_of(File file) {
    const int index = file.handle - first_handle;
    if (index < 0 || index >= int(open_files->size()) || !open_files[index].open()) return nullptr;
    return &open_files[index];
}

int take_handle(OpenFile opened, File& file) {
    for (int i = 0; i < int(open_files->size()); ++i)
        if (!open_files[i].open()) {
            open_files[i] = std::move(opened);
            file.handle = int16_t(first_handle + i);
            return no_error;
        }
    if (opened.descriptor >= 0) ::close(opened.descriptor);
    host::abandon_replacement(opened.created);
    return error_too_many_open_files;
}

// What stands at the path (links followed) refuses to be replaced or deleted:
// a directory, a device, a FIFO, a read-only file.
bool refuses_change(const std::string& host_path) {
    struct stat status;
    return host::path_status(host_path, status) && (!S_ISREG(status.st_mode) || host::is_read_only(status.st_mode));
}

// The path in host terms, and whether it may be changed: not on a
// write-protected drive, nor where something refuses the change.
int changeable_path(Text path, std::string& host_path) {
    int drive;
    if (!host::resolve_path(path, host_path, &drive)) return error_path_not_found;
    if (host::drive_read_only(drive)) return error_write_protected;
    return refuses_change(host_path) ? error_access_denied : no_error;
}

}  // namespace

int open_file(Text path, File& file) {
    std::string host_path;
    if (!host::resolve_path(path, host_path)) return error_path_not_found;
    struct stat status;
    if (!host::path_status(host_path, status)) return error_for(errno, host_path);
    if (!S_ISREG(status.st_mode)) return error_access_denied;
    // Not blocking, in case something else has taken the regular file's place since.
    const int descriptor = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return error_for(errno, host_path);
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return error_access_denied;
    }
    OpenFile opened;
    opened.descriptor = descriptor;
    return take_handle(std::move(opened), file);
}

// Read and write access: a read-only file, or any file on a write-protected
// drive, is refused as DOS refuses it; the handle reads.
int open_file_read_write(Text path, File& file) {
    std::string host_path;
    if (const int error = changeable_path(path, host_path); error != no_error) return error;
    return open_file(path, file);
}

int create_file(Text path, File& file) {
    std::string host_path;
    if (const int error = changeable_path(path, host_path); error != no_error) return error;
    OpenFile opened;
    if (const int error = host::begin_replacement(host_path, opened.created); error != 0)
        return error_for(error, host_path);
    return take_handle(std::move(opened), file);
}

int read_file(File file, char* buffer, int size, int& count) {
    count = 0;
    OpenFile* open = file_of(file);
    if (!open || open->descriptor < 0) return open ? error_access_denied : error_invalid_handle;
    ssize_t got;
    while ((got = ::read(open->descriptor, buffer, size_t(size))) < 0 && errno == EINTR) {
    }
    if (got < 0) return error_access_denied;
    count = int(got);
    return no_error;
}

int write_file(File file, Text bytes) {
    OpenFile* open = file_of(file);
    if (!open) return error_invalid_handle;
    if (open->created.descriptor < 0) return error_access_denied;
    // A full disk (ENOSPC) and a file size limit (EFBIG) fail alike.
    if (!host::write_all(open->created.descriptor, bytes.chars, size_t(bytes.length))) {
        open->write_failed = true;
        return error_access_denied;
    }
    return no_error;
}

int close_file(File file) {
    OpenFile* open = file_of(file);
    if (!open) return error_invalid_handle;
    int result = no_error;
    if (open->descriptor >= 0) {
        if (::close(open->descriptor) != 0) result = error_access_denied;
    } else if (open->write_failed) {
        host::abandon_replacement(open->created);
        result = error_access_denied;
    } else if (!host::end_machine_transaction(false, false)) {
        // A file that records the PC (KELVO's date) must never record a change the PC did not keep.
        host::abandon_replacement(open->created);
        host::end_run_for_unstored_change();
    } else {
        const std::string target = open->created.target;
        if (host::finish_replacement(open->created) != 0) result = error_access_denied;
        host::forget_path_status(target);
    }
    *open = {};
    return result;
}

int delete_file(Text path) {
    std::string host_path;
    if (const int error = changeable_path(path, host_path); error != no_error) return error;
    const int result = ::unlink(host_path.c_str()) == 0 ? no_error : error_for(errno, host_path);
    host::forget_path_status(host_path);
    return result;
}

}  // namespace dos
