// [serial]: a base address in hex = the UART's type (8250, 16450, 16550),
// optionally followed by the absolute path of a serial device wired to it as
// its far end; an empty value takes the UART at that address away.
#include <algorithm>

#include "machine_ini_sections.h"
#include "run_terminal.h"

namespace host {
namespace {

// Three hex digits, eight registers each, clear of the system board's ports below 100h.
constexpr int lowest_base = 0x100, highest_base = 0xFF8;

bool parse_base(const std::string& key, uint16_t& base) {
    if (key.empty() || key.size() > 3) return false;
    int value = 0;
    for (const char c : key) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + digit;
    }
    if (value < lowest_base || value > highest_base || value % 8 != 0) return false;
    base = uint16_t(value);
    return true;
}

bool parse_type(const std::string& value, pc::UartType& type) {
    if (value == "8250") type = pc::uart_8250;
    else if (value == "16450") type = pc::uart_16450;
    else if (value == "16550") type = pc::uart_16550;
    else return false;
    return true;
}

}  // namespace

IniProblem read_serial_entry(const IniEntry& entry, MachineConfig& config) {
    uint16_t base;
    if (!parse_base(entry.key, base))
        return "bad key \"" + quotable(entry.key) + "\" (expected a UART's hex base address, 100 to FF8, a multiple of 8)";
    std::vector<pc::UartSlot>& uarts = config.uarts;
    std::erase_if(uarts, [base](const pc::UartSlot& slot) { return slot.base == base; });
    std::erase_if(config.serial_devices, [base](const SerialDevice& device) { return device.base == base; });
    if (entry.value.empty()) return {};
    const size_t blank = entry.value.find_first_of(" \t");
    const size_t path_start = entry.value.find_first_not_of(" \t", blank);
    const std::string path = path_start == std::string::npos ? "" : entry.value.substr(path_start);
    pc::UartType type;
    if (!parse_type(entry.value.substr(0, blank), type) || (path_start != std::string::npos && path[0] != '/'))
        return bad_value(entry, "8250, 16450 or 16550, then optionally a device's absolute path; nothing for no UART");
    if (!path.empty() && is_run_terminal(path))
        return bad_value(entry, "a serial device, not the terminal this run uses");
    if (uarts.size() >= size_t(pc::max_serial_cards)) return "key " + quotable(entry.key) + ": more than 8 UARTs";
    uarts.push_back({base, type});
    if (!path.empty()) config.serial_devices.push_back({base, path});
    return {};
}

}  // namespace host
