// machine.ini's reader on any text: it reads it or names one bad line, and
// every message it makes is short and printable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../../host/machine/machine_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::MachineConfig config;
    config.directory = "/machine";
    int line = 0;
    host::IniProblem problem;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (host::read_machine_ini(text, config, line, problem)) return 0;
    if (problem.empty() || line < 1 || problem.size() > 300) std::abort();
    for (const char c : problem)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
    return 0;
}
