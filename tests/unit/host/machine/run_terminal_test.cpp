#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "../../../../host/machine/run_terminal.h"
#include "../../host_fixture.h"

namespace {

// A new pseudo-terminal's device path; its controller stays open.
std::string new_terminal() {
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) return "";
    return ::ptsname(controller);
}

using RunTerminal = ScratchDirectory;

// In a child of its own: each check's number is its exit code when it fails.
TEST_F(RunTerminal, IsTheTerminalBehindAStandardStreamOrTheControllingOneUnderAnyName) {
    const int failed = in_child([] {
        const std::string terminal = new_terminal(), other = new_terminal();
        if (terminal.empty() || other.empty()) return 1;
        if (host::is_run_terminal(terminal) || !host::is_run_terminal("/dev/tty")) return 2;
        if (host::is_run_terminal("/dev/null") || host::is_run_terminal("no such device")) return 3;
        const int saved_error = ::dup(STDERR_FILENO);
        const int device = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
        ::dup2(device, STDERR_FILENO);
        ::symlink(terminal.c_str(), "modem");
        const bool behind_error = host::is_run_terminal(terminal) && host::is_run_terminal("modem");
        const bool other_too = host::is_run_terminal(other);
        ::dup2(saved_error, STDERR_FILENO);
        ::close(device);
        if (!behind_error || other_too) return 4;
        // Opened without O_NOCTTY by a session leader: the controlling terminal, on no standard stream.
        if (::setsid() < 0) return 5;
        ::close(::open(other.c_str(), O_RDWR));
        if (!host::is_run_terminal(other) || host::is_run_terminal(terminal)) return 6;
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

}  // namespace
