#include "port_status.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "port_description.h"
#include "serial_ports.h"

namespace {

struct StatusLetter {
    int position;  // in the template, from 0
    uint8_t bit;
};

// MSR's lines, MCR's outputs and loop-back, LSR's conditions, as the template groups them.
constexpr StatusLetter modem_status_letters[] = {{0, 0x10}, {1, 0x20}, {2, 0x40}, {3, 0x80}};
constexpr StatusLetter modem_control_letters[] = {{5, 0x01}, {6, 0x02}, {7, 0x04}, {8, 0x08}, {9, 0x10}};
constexpr StatusLetter line_status_letters[] = {{11, 0x01}, {12, 0x02}, {13, 0x04}, {14, 0x08},
                                                {15, 0x10}, {16, 0x20}, {17, 0x40}};

// The BIOS keyboard buffer's 15 keys, an extended key two characters.
constexpr int keys_drained_at_most = 30;

template <int N>
void raise_letters(ShortText<18>& letters, const StatusLetter (&table)[N], uint8_t value) {
    for (const StatusLetter& letter : table)
        if (value & letter.bit) letters.chars[letter.position] = upper_char(letters.chars[letter.position]);
}

}  // namespace

ShortText<18> status_letters(uint8_t modem_status, uint8_t modem_control, uint8_t line_status) {
    ShortText<18> letters = status_template;
    raise_letters(letters, modem_status_letters, modem_status);
    raise_letters(letters, modem_control_letters, modem_control);
    raise_letters(letters, line_status_letters, line_status);
    return letters;
}

ShortText<18> port_status_letters(int port) {
    const uint16_t base = equipment_word(port);
    // The ports from 0 up are the DMA controller's, not a UART's.
    if (base == 0) return status_template;
    const uint8_t modem_status = read_register(base, uart_modem_status);
    const uint8_t modem_control = read_register(base, uart_modem_control);
    const uint8_t line_status = read_register(base, uart_line_status);
    return status_letters(modem_status, modem_control, line_status);
}

int monitor_port_status(int port) {
    const bool in_place = dos::output_rewrites_in_place();
    ShortText<104> shown;  // to a file or pipe: the line last written
    for (;;) {
        ShortText<104> line = port_description(port, false);
        line.append("  ");
        line.append(port_status_letters(port));
        line.append("   ");
        // Elsewhere each changed line is ended, so that a reader (a pager) has it whole.
        if (in_place || !same_text(line, shown)) {
            write_out("\r");
            write_out(line);
            if (!in_place) write_out_line();
            shown = line;
        }
        dos::flush_standard_output();
        if (dos::char_waiting() || !dos::wait_for_next_pass()) break;
    }
    // What a keyboard can have waiting; input that never ends (a file, a pipe) stops there.
    for (int i = 0; i < keys_drained_at_most && dos::char_waiting(); ++i) dos::read_char_checked();
    if (in_place) write_out_line();
    return exit_done;
}
