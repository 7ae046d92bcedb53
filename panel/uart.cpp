// batkit uart ADDR [NAME=hh ...]: one UART's registers, and the far end's lines.
#include <cstdio>
#include <string>

#include "../common/text.h"
#include "../host/machine/machine_state.h"
#include "../host/devices/serial_cards.h"
#include "panel.h"

namespace panel {
namespace {

// The registers as stored, in the order they are shown. IIR is shown, never set:
// it is what the other registers make of the interrupts pending.
struct StoredRegister {
    // Also the name that apply_setting compares, so it must be in capitals.
    const char* name;
    // A pointer to the member lets one table serve both showing and setting: uart.*field is that
    // register of the UART at hand.
    uint8_t pc::Uart::*field;
};

// The order is that of the output line. The LCR entry also marks the place of IIR, which
// uart_register_line puts in front of it.
constexpr StoredRegister stored_registers[] = {
    {"DLL", &pc::Uart::divisor_low},      {"DLM", &pc::Uart::divisor_high},
    {"IER", &pc::Uart::interrupt_enable}, {"LCR", &pc::Uart::line_control},
    {"MCR", &pc::Uart::modem_control},    {"LSR", &pc::Uart::line_status},
    {"MSR", &pc::Uart::modem_status},     {"SCR", &pc::Uart::scratch},
};

struct FarEndLine {
    const char* name;
    // A mask rather than a bit number; apply_setting uses the same mask on far_end_lines.
    uint8_t bit;  // in MSR
};

constexpr FarEndLine far_end_lines[] = {
    {"CTS", pc::uart_bits::msr_cts},
    {"DSR", pc::uart_bits::msr_dsr},
    {"RI", pc::uart_bits::msr_ri},
    {"DCD", pc::uart_bits::msr_dcd},
};

}  // namespace

std::string uart_type_name(const pc::Uart& uart) {
    switch (uart.type) {
        case pc::uart_8250: return "8250";
        case pc::uart_16450: return "16450";
        // Every type other than the two above is shown as a 16550.
        default: return "16550";
    }
}

std::string uart_register_line(const pc::Uart& uart) {
    std::string line;
    for (const StoredRegister& stored : stored_registers) {
        // IIR is worked out from the UART's state and has no field in the table, so it is slipped
        // in here, between IER and LCR.
        if (stored.field == &pc::Uart::line_control)
            line += "IIR=" + hex(pc::interrupt_identification(uart), 2) + " ";
        line += std::string(stored.name) + "=" + hex(uart.*stored.field, 2) + " ";
    }
    // Each entry ends with a blank; the last one goes.
    line.pop_back();
    return line;
}

namespace {

// NAME=hh for a register, NAME=0 or NAME=1 for a far-end line; false when it is neither.
bool apply_setting(pc::Uart& uart, const std::string& setting) {
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) return false;
    std::string name = setting.substr(0, equals);
    // Names may be typed in either case: "ier=0f" sets IER to 0x0F.
    for (char& c : name) c = upper_char(c);
    const std::string value = setting.substr(equals + 1);
    uint32_t number;
    for (const StoredRegister& stored : stored_registers) {
        if (name != stored.name) continue;
        // A known name with a bad value ends the search as a failure. Two digits at most keep the
        // number within the 8-bit register.
        if (!read_hex(value, 2, number)) return false;
        uart.*stored.field = uint8_t(number);
        return true;
    }
    for (const FarEndLine& line : far_end_lines) {
        if (name != line.name) continue;
        if (value != "0" && value != "1") return false;
        // Only the named line changes: "CTS=0" clears its bit and keeps DSR, RI and DCD as they
        // were.
        const uint8_t lines = value == "1" ? uint8_t(uart.far_end_lines | line.bit)
                                           : uint8_t(uart.far_end_lines & ~line.bit);
        // Not stored directly, as the registers are, because a change of a line also has to show
        // in MSR and its delta bits.
        pc::set_far_end_lines(uart, lines);
        return true;
    }
    return false;
}

}  // namespace

int uart_command(const Words& words) {
    static const Help help = {
        "batkit uart ADDR [NAME=hh ...]",
        "Shows the registers of the UART at base address ADDR (reading them changes\n"
        "nothing), or sets registers as stored (DLL DLM IER LCR MCR LSR MSR SCR) and\n"
        "the far end's lines (CTS DSR RI DCD, 0 or 1), which change MSR and its delta\n"
        "bits as the hardware does.\n"};
    if (shows_help(words, help)) return exit_done;
    uint32_t base;
    if (words.empty() || !read_hex(words[0], 3, base)) return usage_error(help, "the address is one to three hex digits");
    host::MachineState& state = host::machine_state();
    pc::Uart* uart = pc::uart_at_base(state.serial, uint16_t(base));
    if (!uart) return refusal("no UART at " + hex(base, 3));
    if (words.size() == 1) {
        std::printf("%s\n", uart_register_line(*uart).c_str());
        return exit_done;
    }
    // The settings go into a copy, which replaces the UART only when all of them are valid; one
    // bad word leaves every register unchanged. They apply from left to right, so "SCR=01 SCR=02"
    // ends with 02, and a far-end line sees the MSR that an earlier setting stored.
    pc::Uart changed = *uart;
    for (size_t i = 1; i < words.size(); ++i)
        if (!apply_setting(changed, words[i]))
            return usage_error(help, "\"" + words[i] + "\" is no NAME=hh (or CTS, DSR, RI, DCD =0 or =1)");
    *uart = changed;
    return exit_done;
}

}  // namespace panel
