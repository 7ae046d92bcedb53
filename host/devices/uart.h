// A UART of the 8250 family (8250, 16450, 16550) as its eight registers
// show it on the bus. Transmission takes no time: a byte written to the
// transmitter is gone at once (the holding and shift registers always read
// empty) and, in loop-back, has already arrived at the receiver. With
// nothing wired to the far end, its modem lines are inputs that the front
// panel sets.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

enum UartType : uint8_t {
    uart_8250 = 0,   // no scratch register, no FIFOs
    uart_16450 = 1,  // scratch register, no FIFOs
    uart_16550 = 2,  // scratch register and 16-byte FIFOs (as the 16550A)
};

// Register offsets from the base address.
namespace uart_register {
constexpr uint16_t data = 0;                  // RBR read, THR write; DLL with DLAB
constexpr uint16_t interrupt_enable = 1;      // IER; DLM with DLAB
constexpr uint16_t interrupt_identification = 2;  // IIR read, FCR write
constexpr uint16_t line_control = 3;
constexpr uint16_t modem_control = 4;
constexpr uint16_t line_status = 5;
constexpr uint16_t modem_status = 6;
constexpr uint16_t scratch = 7;
constexpr uint16_t count = 8;
}  // namespace uart_register

constexpr int uart_fifo_size = 16;

// Every byte of the UART's state; no padding, so that it is kept as it stands.
struct Uart {
    uint8_t type;                 // UartType
    uint8_t divisor_low;          // DLL
    uint8_t divisor_high;         // DLM
    uint8_t interrupt_enable;     // IER: 01h data, 02h transmitter empty, 04h line status, 08h modem status
    uint8_t fifo_control;         // FCR as it stands: 01h FIFOs on, C0h receive trigger level
    uint8_t line_control;         // LCR: 03h word length, 04h stop bits, 38h parity, 40h break, 80h DLAB
    uint8_t modem_control;        // MCR: 01h DTR, 02h RTS, 04h OUT1, 08h OUT2, 10h loop-back
    uint8_t line_status;          // LSR: 01h data ready, 1Eh errors and break, 60h transmitter empty, 80h FIFO error
    uint8_t modem_status;         // MSR: 0Fh deltas (CTS, DSR, trailing edge of RI, DCD), F0h the lines
    uint8_t scratch;              // SCR
    uint8_t far_end_lines;        // the far end's CTS, DSR, RI, DCD, in MSR's bit positions (F0h)
    uint8_t transmitter_interrupt;  // 1: the transmitter-empty interrupt is pending
    uint8_t receive_count;        // bytes waiting in receive_fifo (at most 1 without FIFOs)
    uint8_t receive_buffer;       // RBR: what the receiver read last
    uint8_t receive_fifo[uart_fifo_size];
};

namespace uart_bits {
constexpr uint8_t ier_mask = 0x0F;
constexpr uint8_t ier_data = 0x01, ier_transmitter = 0x02, ier_line_status = 0x04, ier_modem_status = 0x08;
constexpr uint8_t fcr_enable = 0x01, fcr_clear_receive = 0x02, fcr_clear_transmit = 0x04;
constexpr uint8_t fcr_trigger = 0xC0;
constexpr uint8_t iir_none = 0x01, iir_fifos_on = 0xC0;
constexpr uint8_t iir_line_status = 0x06, iir_data = 0x04, iir_timeout = 0x0C, iir_transmitter = 0x02,
                  iir_modem_status = 0x00;
constexpr uint8_t lcr_break = 0x40, lcr_dlab = 0x80;
constexpr uint8_t mcr_mask = 0x1F;
constexpr uint8_t mcr_dtr = 0x01, mcr_rts = 0x02, mcr_out1 = 0x04, mcr_out2 = 0x08, mcr_loop = 0x10;
constexpr uint8_t lsr_data_ready = 0x01, lsr_overrun = 0x02, lsr_parity = 0x04, lsr_framing = 0x08,
                  lsr_break = 0x10, lsr_holding_empty = 0x20, lsr_transmitter_empty = 0x40,
                  lsr_fifo_error = 0x80;
constexpr uint8_t lsr_errors = lsr_overrun | lsr_parity | lsr_framing | lsr_break | lsr_fifo_error;
constexpr uint8_t msr_cts = 0x10, msr_dsr = 0x20, msr_ri = 0x40, msr_dcd = 0x80;
constexpr uint8_t msr_lines = 0xF0, msr_deltas = 0x0F;
constexpr uint8_t msr_delta_cts = 0x01, msr_delta_dsr = 0x02, msr_trailing_ri = 0x04, msr_delta_dcd = 0x08;
}  // namespace uart_bits

// As DOSBox's BIOS leaves its UARTs: 9600 baud (divisor 000Ch), 8 data bits,
// no parity, 1 stop bit (LCR 03h), no interrupts enabled (IER 00h, IIR 01h),
// FIFOs off, every modem control line off (MCR 00h), transmitter empty
// (LSR 60h), nothing received, the far end's lines off (MSR 00h), scratch 00h.
void power_on(Uart& uart, UartType type);

// What a register read asks of the far end (bits of FarEnd::report's `wanted`).
namespace line_news {
constexpr uint8_t received = 0x01;     // the bytes that arrived, up to the receiver's room
constexpr uint8_t events = 0x02;       // errors, breaks and modem line changes since last asked
constexpr uint8_t modem_lines = 0x04;  // CTS, DSR, RI and DCD as they stand
constexpr uint8_t transmitter = 0x08;  // whether bytes still wait to go out
}  // namespace line_news

// The far end's answer; what it was not asked, or could not tell, stays empty.
struct LineReport {
    uint8_t received[uart_fifo_size] = {};
    int received_count = 0;
    uint8_t conditions = 0;    // overrun, parity and framing errors, breaks: LSR's bits
    uint8_t modem_deltas = 0;  // changes the levels alone cannot show (a line that went and came back): MSR's 0Fh
    std::optional<uint8_t> modem_lines;  // CTS, DSR, RI, DCD in MSR's bit positions (F0h)
    std::optional<bool> transmitter_busy;
};

// What the wiring attaches to the far end of a UART's line (a real serial
// device). Outside loop-back the UART asks it once before a register read
// for what that register shows of the line, and tells it after a write what
// the write changed on the line. A UART without one has the lines the front
// panel set (set_far_end_lines) at its far end, and what it sends is gone.
class FarEnd {
public:
    virtual LineReport report(uint8_t wanted, int receiver_room) = 0;
    virtual void transmit(uint8_t value) = 0;
    // The rate (divisor_rate) and the frame (LCR's word length, stop bits and parity).
    virtual void set_frame(uint16_t divisor, uint8_t line_control) = 0;
    virtual void set_break(bool on) = 0;
    virtual void set_modem_outputs(bool dtr, bool rts) = 0;

protected:
    ~FarEnd() = default;
};

// A far end just attached takes the line as the registers set it: rate and
// frame, DTR and RTS, a break.
void connect_far_end(const Uart& uart, FarEnd& far_end);

// The bus: one register by its offset (0 to 7), DLAB choosing at 0 and 1.
uint8_t read_uart(Uart& uart, uint16_t offset, FarEnd* far_end = nullptr);
void write_uart(Uart& uart, uint16_t offset, uint8_t value, FarEnd* far_end = nullptr);

// One function per register, as the bus reaches it.
uint8_t read_receive_buffer(Uart& uart);
void write_transmit_holding(Uart& uart, uint8_t value);
uint8_t read_divisor_low(const Uart& uart);
void write_divisor_low(Uart& uart, uint8_t value);
uint8_t read_divisor_high(const Uart& uart);
void write_divisor_high(Uart& uart, uint8_t value);
uint8_t read_interrupt_enable(const Uart& uart);
void write_interrupt_enable(Uart& uart, uint8_t value);
uint8_t read_interrupt_identification(Uart& uart);  // a pending transmitter-empty interrupt is taken
void write_fifo_control(Uart& uart, uint8_t value);
uint8_t read_line_control(const Uart& uart);
void write_line_control(Uart& uart, uint8_t value);
uint8_t read_modem_control(const Uart& uart);
void write_modem_control(Uart& uart, uint8_t value);
uint8_t read_line_status(Uart& uart);   // clears the error and break bits
uint8_t read_modem_status(Uart& uart);  // clears the delta bits
uint8_t read_scratch(const Uart& uart);
void write_scratch(Uart& uart, uint8_t value);

// What IIR would read, without taking anything (for the front panel).
uint8_t interrupt_identification(const Uart& uart);

// The far end's CTS, DSR, RI and DCD (MSR bit positions), as the front panel
// sets them. Outside loop-back they show in MSR, each change setting its delta bit.
void set_far_end_lines(Uart& uart, uint8_t lines);

// The rate a divisor of the UART's 1.8432 MHz clock gives; 0 for divisor 0.
uint32_t divisor_rate(uint16_t divisor);

}  // namespace pc
