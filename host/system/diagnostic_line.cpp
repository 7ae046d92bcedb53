#include "diagnostic_line.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "write_all.h"

namespace host {
namespace {

void (*pending_output_writer)() = nullptr;

}  // namespace

// In one write, so that it does not mix with another process's lines, and
// without the heap, so that it serves a run that ran out of memory too.
void write_diagnostic_line(std::string_view what) {
    if (pending_output_writer) pending_output_writer();
    const char* name = program_invocation_short_name;
    iovec parts[] = {{const_cast<char*>(name), std::strlen(name)},
                     {const_cast<char*>(": "), 2},
                     {const_cast<char*>(what.data()), what.size()},
                     {const_cast<char*>("\n"), 1}};
    ssize_t written;
    do written = ::writev(STDERR_FILENO, parts, 4);
    while (written < 0 && errno == EINTR);
    if (written < 0) return;
    // What a short write left follows.
    size_t sent = size_t(written);
    for (const iovec& part : parts) {
        const size_t done = std::min(sent, part.iov_len);
        sent -= done;
        if (done < part.iov_len &&
            !write_all(STDERR_FILENO, static_cast<const char*>(part.iov_base) + done, part.iov_len - done))
            return;
    }
}

void set_pending_output_writer(void (*write_pending)()) { pending_output_writer = write_pending; }

}  // namespace host
