/*
 * Checks the emulated serial port through its registers, as a program would use it. The register
 * tests power a port on, write and read offsets with write_uart and read_uart, and compare whole
 * register values. Many reads have side effects, such as clearing error bits, deltas or a pending
 * interrupt, so the order of the reads is part of what is tested. Loop-back mode lets a port
 * receive its own bytes and see its own modem lines.
 */
#include <gtest/gtest.h>

#include "../../../../host/devices/uart.h"

namespace {

using namespace pc;
namespace reg = uart_register;

Uart powered(UartType type = uart_16550) {
    Uart uart;
    power_on(uart, type);
    return uart;
}

TEST(Uart, PowersOnAt9600Baud8N1) {
    Uart uart = powered();
    // Indexed by register offset: 01h means no interrupt is pending, 03h is 8 data bits, no parity
    // and 1 stop bit, and 60h is an empty transmitter.
    const uint8_t expected[reg::count] = {0x00, 0x00, 0x01, 0x03, 0x00, 0x60, 0x00, 0x00};
    for (uint16_t offset = 0; offset < reg::count; ++offset)
        EXPECT_EQ(read_uart(uart, offset), expected[offset]) << "offset " << offset;
    // Bit 7 is DLAB. The divisor behind it is 000Ch, and 115200 / 12 gives 9600 baud.
    write_uart(uart, reg::line_control, 0x83);
    EXPECT_EQ(read_uart(uart, reg::data), 0x0C);
    EXPECT_EQ(read_uart(uart, reg::interrupt_enable), 0x00);
}

TEST(Uart, DlabSwitchesOffsetsZeroAndOneToTheDivisorLatch) {
    Uart uart = powered();
    write_uart(uart, reg::interrupt_enable, 0xFF);  // only the four enable bits exist
    write_uart(uart, reg::line_control, 0x83);
    // With DLAB set this goes to the divisor's high byte, so the enable bits are still 0Fh when
    // DLAB is cleared below.
    write_uart(uart, reg::interrupt_enable, 0x08);
    write_uart(uart, reg::data, 0x7D);
    EXPECT_EQ(read_uart(uart, reg::interrupt_enable), 0x08);
    EXPECT_EQ(read_uart(uart, reg::data), 0x7D);
    write_uart(uart, reg::line_control, 0x03);
    EXPECT_EQ(read_uart(uart, reg::interrupt_enable), 0x0F);
    EXPECT_EQ(read_uart(uart, reg::line_status) & uart_bits::lsr_data_ready, 0);  // the 7Dh went to the latch
    EXPECT_EQ(uart.divisor_high, 0x08);
    EXPECT_EQ(uart.divisor_low, 0x7D);
}

struct LoopCase {
    uint8_t mcr;
    uint8_t first_msr;   // with the deltas of the change from all lines off
    uint8_t second_msr;  // the deltas taken by the first read
};

// Bit 4 of MCR turns loop-back on, and the low four bits then appear as modem lines: DTR as DSR
// (20h), RTS as CTS (10h), OUT1 as RI (40h) and OUT2 as DCD (80h). The low half of MSR holds the
// deltas. RI sets none when it rises, so 1Fh gives F0h + 0Bh = FBh.
TEST(Uart, LoopBackRoutesModemControlToModemStatus) {
    const LoopCase cases[] = {
        {0x10, 0x00, 0x00}, {0x11, 0x22, 0x20}, {0x12, 0x11, 0x10},
        {0x14, 0x40, 0x40}, {0x18, 0x88, 0x80}, {0x1F, 0xFB, 0xF0},
    };
    for (const LoopCase& c : cases) {
        // A new port for each case, because the deltas count from all lines off.
        Uart uart = powered();
        write_uart(uart, reg::modem_control, c.mcr);
        EXPECT_EQ(read_uart(uart, reg::modem_status), c.first_msr) << std::hex << int(c.mcr);
        EXPECT_EQ(read_uart(uart, reg::modem_status), c.second_msr) << std::hex << int(c.mcr);
    }
}

TEST(Uart, RingIndicatorFlagsOnlyItsTrailingEdge) {
    Uart uart = powered();
    write_uart(uart, reg::modem_control, 0x14);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x40);
    write_uart(uart, reg::modem_control, 0x10);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x04);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x00);
}

TEST(Uart, FarEndLinesShowOutsideLoopBackOnly) {
    Uart uart = powered();
    set_far_end_lines(uart, uart_bits::msr_cts | uart_bits::msr_dcd);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x99);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x90);
    write_uart(uart, reg::modem_control, 0x10);  // loop-back: the far end is cut off
    // Cutting off the far end makes CTS and DCD drop, and a drop is a change too: 01h + 08h.
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x09);
    set_far_end_lines(uart, uart_bits::msr_dsr);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x00);
    // DSR was raised during loop-back and shows only now, as 20h with its delta 02h.
    write_uart(uart, reg::modem_control, 0x00);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x22);
}

TEST(Uart, LoopBackReceivesWhatIsSentAndOverrunsWithoutFifo) {
    Uart uart = powered(uart_16450);
    write_uart(uart, reg::modem_control, 0x10);
    write_uart(uart, reg::data, 0x41);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x61);
    write_uart(uart, reg::data, 0x42);  // the receiver still holds 41h
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x63);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x61);  // the error bit is cleared by the read
    // The byte already held survives the overrun and 42h is lost: the next status has no data
    // ready.
    EXPECT_EQ(read_uart(uart, reg::data), 0x41);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x60);
    write_uart(uart, reg::modem_control, 0x00);
    write_uart(uart, reg::data, 0x43);  // not looped: gone down the line
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x60);
}

TEST(Uart, FifoHoldsSixteenBytes) {
    Uart uart = powered(uart_16550);
    write_uart(uart, reg::interrupt_identification, 0x01);
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0xC1);
    write_uart(uart, reg::modem_control, 0x10);
    // One byte more than the FIFO holds: the 17th sets the overrun bit (63h), and the reads below
    // return the first sixteen, 0 to 15.
    for (int i = 0; i < 17; ++i) write_uart(uart, reg::data, uint8_t(i));
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x63);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read_uart(uart, reg::data), i);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x60);
    write_uart(uart, reg::data, 0x55);
    write_uart(uart, reg::interrupt_identification, 0x03);  // clears the receive FIFO
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x60);
}

TEST(Uart, BreakInLoopBackArrivesAsAZeroByte) {
    Uart uart = powered();
    write_uart(uart, reg::modem_control, 0x10);
    // 43h is bit 6, send break, on top of 8N1. The status is then 60h + 10h for the break + 01h
    // for the zero byte; reading it clears only the break bit.
    write_uart(uart, reg::line_control, 0x43);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x71);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x61);
    EXPECT_EQ(read_uart(uart, reg::data), 0x00);
}

TEST(Uart, InterruptIdentificationByPriority) {
    Uart uart = powered(uart_16450);
    write_uart(uart, reg::interrupt_enable, 0x0F);
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x02);  // transmitter empty, taken by the read
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x01);
    write_uart(uart, reg::modem_control, 0x12);  // loop-back: CTS changes
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x00);
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x00);  // until MSR is read
    read_uart(uart, reg::modem_status);
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x01);
    // Loop-back is still on from the 12h above, so these two bytes come back to the receiver and
    // the second overruns it.
    write_uart(uart, reg::data, 0x41);
    write_uart(uart, reg::data, 0x42);
    EXPECT_EQ(interrupt_identification(uart), 0x06);  // the overrun ranks first
    read_uart(uart, reg::line_status);
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x04);
    read_uart(uart, reg::data);
    // The bytes sent above left the transmitter empty again, and that interrupt, the next in rank,
    // shows once the received byte is taken.
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x02);
}

// The 8250 has no scratch register, so FFh is read back, while the 16450 keeps the byte. Neither
// has a FIFO: enabling it leaves 01h, where the 16550 answers C1h.
TEST(Uart, TypesDifferInScratchAndFifo) {
    Uart old = powered(uart_8250);
    write_uart(old, reg::scratch, 0x5A);
    EXPECT_EQ(read_uart(old, reg::scratch), 0xFF);
    write_uart(old, reg::interrupt_identification, 0x01);
    EXPECT_EQ(read_uart(old, reg::interrupt_identification), 0x01);
    Uart uart = powered(uart_16450);
    write_uart(uart, reg::scratch, 0x5A);
    EXPECT_EQ(read_uart(uart, reg::scratch), 0x5A);
    write_uart(uart, reg::interrupt_identification, 0x01);
    EXPECT_EQ(read_uart(uart, reg::interrupt_identification), 0x01);
}

TEST(Uart, LineAndModemStatusIgnoreWrites) {
    Uart uart = powered();
    write_uart(uart, reg::line_status, 0x1F);
    write_uart(uart, reg::modem_status, 0xFF);
    EXPECT_EQ(read_uart(uart, reg::line_status), 0x60);
    EXPECT_EQ(read_uart(uart, reg::modem_status), 0x00);
}

// A field added to Uart changes this sum, so the 14 has to be updated with it.
TEST(Uart, StateHasNoPadding) { EXPECT_EQ(sizeof(Uart), 14u + uart_fifo_size); }

}  // namespace
