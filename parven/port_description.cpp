/*
 * Turns a port's table entry and UART registers into one line of text. port_description settles
 * the cases that need no hardware, a bad number or a zero address, and otherwise has
 * read_port_registers take a snapshot. installed_port_text then builds the line from that snapshot
 * through the small text functions, without touching the UART again.
 */
#include "port_description.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "hex_text.h"
#include "serial_ports.h"

namespace {

struct DivisorRow {
    uint16_t divisor;
    Text baud;
};

// No row for 2 (57600) or 1047 (110): they show as "Bad".
constexpr DivisorRow divisor_table[] = {
    {1, "115200"}, {3, "38400"}, {6, "19200"}, {12, "9600"}, {24, "4800"},
    {48, "2400"},  {96, "1200"}, {192, "600"}, {384, "300"}, {768, "150"},
};

constexpr uint8_t parity_bits = 0x38;
constexpr uint8_t data_bits = 0x03;
constexpr uint8_t two_stop_bits = 0x04;
// Divisors above 3FFh name no rate the table knows.
constexpr uint8_t highest_latch_high = 3;

}  // namespace

PortRegisters read_port_registers(int port, uint16_t base) {
    // The zeroed divisor stays 0 when the high latch byte is out of range, and baud_text shows 0
    // as "Bad".
    PortRegisters registers{};
    set_divisor_latch_access(base, true);
    const uint8_t latch_high = read_register(base, uart_interrupt_enable);
    if (latch_high <= highest_latch_high)
        registers.divisor = uint16_t(latch_high << 8 | read_register(base, uart_data));
    // DLAB must be off before the reads below: with it on, offset 1 would give the divisor's high
    // byte instead of the interrupt enables.
    set_divisor_latch_access(base, false);
    registers.line_control = read_register(base, uart_line_control);
    registers.interrupt_enable = read_register(base, uart_interrupt_enable);
    // A clear bit means enabled. With a mask of ACh, port 1 (bit 10h) is on and port 2 (bit 08h)
    // is off.
    registers.line_enabled = (bios::read_port(interrupt_mask_port) & port_line_mask_bit(port)) == 0;
    return registers;
}

Text baud_text(uint16_t divisor) {
    for (const DivisorRow& row : divisor_table)
        if (row.divisor == divisor) return row.baud;
    return "Bad";
}

// Only bits 3 to 5 count: 1Bh is masked to 18h and gives "E". A pattern without a case, such as
// 38h, gives "Bad".
Text parity_text(uint8_t line_control) {
    switch (line_control & parity_bits) {
        case 0x00: return "N";
        case 0x08: return "O";
        case 0x18: return "E";
        case 0x28: return "S";
        default: return "Bad";
    }
}

// The two low bits are the index, so it stays within the four texts: 03h gives "8".
Text data_bits_text(uint8_t line_control) {
    constexpr Text counts[] = {"5", "6", "7", "8"};
    return counts[line_control & data_bits];
}

Text stop_bits_text(uint8_t line_control) { return line_control & two_stop_bits ? Text("2") : Text("1"); }

// With base 3F8h, divisor 12, line control 03h, interrupt enable 01h and the line unmasked, port 1
// reads "Com1: 3F8h  9600N81 IG01 IE" in the short form and "Com1: Adr=3F8 bd=9600 par=N DB=8 SB=1
// IGn=01 IEn4=on" in the long one.
ShortText<80> installed_port_text(int port, bool long_form, uint16_t base, const PortRegisters& registers) {
    ShortText<80> text = Text("Com");
    text.append(decimal_text(port));
    text.append(long_form ? Text(": Adr=") : Text(": "));
    text.append(address_text(base));
    const uint8_t lcr = registers.line_control;
    if (long_form) {
        text.append(" bd=");
        text.append(baud_text(registers.divisor));
        text.append(" par=");
        text.append(parity_text(lcr));
        text.append(" DB=");
        text.append(data_bits_text(lcr));
        text.append(" SB=");
        text.append(stop_bits_text(lcr));
        text.append(" IGn=");
        text.append(hex_text<2>(registers.interrupt_enable));
        text.append(" IEn");
        text.append(decimal_text(port_line(port)));
        text.append(registers.line_enabled ? Text("=on") : Text("=off"));
    } else {
        text.append("h  ");
        text.append(baud_text(registers.divisor));
        text.append(parity_text(lcr));
        text.append(data_bits_text(lcr));
        text.append(stop_bits_text(lcr));
        text.append(" IG");
        text.append(hex_text<2>(registers.interrupt_enable));
        if (registers.line_enabled) text.append(" IE");
    }
    return text;
}

ShortText<80> port_description(int port, bool long_form) {
    // This check comes before equipment_word, which computes its offset from any number and would
    // read outside the table.
    if (port < 1 || port > port_count) {
        if (!long_form) return Text("BadPort");
        ShortText<80> text = Text("Invalid port number ");
        text.append(decimal_text(port));
        return text;
    }
    const uint16_t base = equipment_word(port);
    if (base == 0) {
        ShortText<80> text = Text("Com");
        text.append(decimal_text(port));
        text.append(": is not installed.");
        return text;
    }
    return installed_port_text(port, long_form, base, read_port_registers(port, base));
}
