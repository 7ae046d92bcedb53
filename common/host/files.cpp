// Files on the emulated PC's drives. A created file is written under a
// temporary name and takes its real name when it is closed, so a run that is
// killed half-way never leaves half a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "../services.h"
#include "drives.h"

namespace dos {
namespace {

struct OpenFile {
    int descriptor = -1;
    std::string temporary_path;  // set for created files until they are closed
    std::string final_path;
    bool write_failed = false;  // then closing keeps the old file as it was
};

constexpr int first_handle = 5;  // 0 to 4 are DOS's standard handles
OpenFile open_files[15];

int error_for(int error_number, const std::string& path) {
    if (error_number == ENOENT || error_number == ENOTDIR) {
        const auto slash = path.find_last_of('/');
        struct stat status;
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? error_file_not_found
                                                                                : error_path_not_found;
    }
    return error_access_denied;
}

OpenFile* file_of(File file) {
    const int index = file.handle - first_handle;
    if (index < 0 || index >= int(std::size(open_files)) || open_files[index].descriptor < 0) return nullptr;
    return &open_files[index];
}

int take_handle(OpenFile opened, File& file) {
    for (int i = 0; i < int(std::size(open_files)); ++i)
        if (open_files[i].descriptor < 0) {
            open_files[i] = std::move(opened);
            file.handle = int16_t(first_handle + i);
            return no_error;
        }
    ::close(opened.descriptor);
    if (!opened.temporary_path.empty()) ::unlink(opened.temporary_path.c_str());
    return 4;  // too many open files
}

}  // namespace

int open_file(Text path, File& file) {
    std::string host_path;
    if (!host::resolve_path(path, host_path)) return error_path_not_found;
    const int descriptor = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return error_for(errno, host_path);
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return error_access_denied;
    }
    return take_handle({descriptor, "", host_path}, file);
}

int create_file(Text path, File& file) {
    std::string host_path;
    if (!host::resolve_path(path, host_path)) return error_path_not_found;
    struct stat status;
    if (::stat(host_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return error_access_denied;
    const std::string temporary = host_path + ".~" + std::to_string(::getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return error_for(errno, host_path);
    return take_handle({descriptor, temporary, host_path}, file);
}

int read_file(File file, char* buffer, int size, int& count) {
    count = 0;
    OpenFile* open = file_of(file);
    if (!open) return 6;  // invalid handle
    ssize_t got;
    while ((got = ::read(open->descriptor, buffer, size_t(size))) < 0 && errno == EINTR) {
    }
    if (got < 0) return error_access_denied;
    count = int(got);
    return no_error;
}

int write_file(File file, Text bytes) {
    OpenFile* open = file_of(file);
    if (!open) return 6;
    for (int done = 0; done < bytes.length;) {
        const ssize_t put = ::write(open->descriptor, bytes.chars + done, size_t(bytes.length - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            open->write_failed = true;
            return error_access_denied;
        }
        done += int(put);
    }
    return no_error;
}

int close_file(File file) {
    OpenFile* open = file_of(file);
    if (!open) return 6;
    int result = ::close(open->descriptor) == 0 ? no_error : error_access_denied;
    if (!open->temporary_path.empty()) {
        if (open->write_failed) result = error_access_denied;
        if (result == no_error && ::rename(open->temporary_path.c_str(), open->final_path.c_str()) != 0)
            result = error_access_denied;
        if (result != no_error) ::unlink(open->temporary_path.c_str());
    }
    *open = {};
    return result;
}

int delete_file(Text path) {
    std::string host_path;
    if (!host::resolve_path(path, host_path)) return error_path_not_found;
    struct stat status;
    if (::stat(host_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return error_access_denied;
    return ::unlink(host_path.c_str()) == 0 ? no_error : error_for(errno, host_path);
}

}  // namespace dos
