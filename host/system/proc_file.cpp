/*
 * Appends reads of up to 4096 bytes until one returns 0 or fails; a failure partway keeps the text
 * read so far.
 */
#include "proc_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

std::string proc_file_text(const char* path) {
    std::string text;
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
    ::close(descriptor);
    return text;
}

}  // namespace host
