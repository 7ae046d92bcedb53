/*
 * Builds a temporary machine directory on first use, names it in BATKIT_MACHINE before the
 * configuration is loaded, and writes files into its drive C; the directory's path is shared with
 * an exit handler that removes the whole tree.
 */
#include "scratch_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../../host/machine/machine.h"

namespace fuzz {
namespace {

std::string machine;

void remove_machine() { std::filesystem::remove_all(machine); }

}  // namespace

const std::string& scratch_drive_c() {
    static const std::string drive_c = [] {
        char pattern[] = "/tmp/batkit-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        machine = pattern;
        // Runs on a normal exit only: after std::abort or a fatal signal the directory stays
        // behind.
        std::atexit(remove_machine);
        ::setenv("BATKIT_MACHINE", machine.c_str(), 1);
        const std::string root = machine + "/C";
        ::mkdir(root.c_str(), 0700);
        host::load_machine_config();
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::close(nowhere);
        return root;
    }();
    return drive_c;
}

void put_drive_c_file(const char* name, const uint8_t* data, size_t size) {
    std::ofstream(scratch_drive_c() + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace fuzz
