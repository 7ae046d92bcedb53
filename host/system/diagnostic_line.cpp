#include "diagnostic_line.h"

#include <unistd.h>

#include <cerrno>

#include "write_all.h"

namespace host {
namespace {

void (*pending_output_writer)() = nullptr;

}  // namespace

void write_diagnostic_line(const std::string& what) {
    if (pending_output_writer) pending_output_writer();
    const std::string line = std::string(program_invocation_short_name) + ": " + what + "\n";
    write_all(STDERR_FILENO, line.data(), line.size());
}

void set_pending_output_writer(void (*write_pending)()) { pending_output_writer = write_pending; }

}  // namespace host
