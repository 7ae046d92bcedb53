#include "uart.h"

namespace pc {
namespace {

using namespace uart_bits;

// The 8250's missing scratch register: the bus floats there.
constexpr uint8_t empty_bus = 0xFF;

bool loop_back(const Uart& uart) { return uart.modem_control & mcr_loop; }
bool fifos_on(const Uart& uart) { return uart.fifo_control & fcr_enable; }
int receive_depth(const Uart& uart) { return fifos_on(uart) ? uart_fifo_size : 1; }

int receive_trigger_level(const Uart& uart) {
    constexpr int levels[] = {1, 4, 8, 14};
    return levels[uart.fifo_control >> 6];
}

// In loop-back the modem control outputs come back as the modem status inputs:
// RTS as CTS, DTR as DSR, OUT1 as RI and OUT2 as DCD.
uint8_t modem_inputs(const Uart& uart) {
    if (!loop_back(uart)) return uart.far_end_lines;
    const uint8_t mcr = uart.modem_control;
    return uint8_t((mcr & mcr_rts ? msr_cts : 0) | (mcr & mcr_dtr ? msr_dsr : 0) | (mcr & mcr_out1 ? msr_ri : 0) |
                   (mcr & mcr_out2 ? msr_dcd : 0));
}

// The lines take their new levels; CTS, DSR and DCD flag every change, RI only its end.
void update_modem_status(Uart& uart) {
    const uint8_t before = uart.modem_status & msr_lines;
    const uint8_t after = modem_inputs(uart);
    const uint8_t changed = before ^ after;
    uint8_t deltas = uint8_t((changed & msr_cts ? msr_delta_cts : 0) | (changed & msr_dsr ? msr_delta_dsr : 0) |
                             (changed & msr_dcd ? msr_delta_dcd : 0));
    if ((before & msr_ri) && !(after & msr_ri)) deltas |= msr_trailing_ri;
    uart.modem_status = uint8_t(after | (uart.modem_status & msr_deltas) | deltas);
}

void clear_receiver(Uart& uart) {
    uart.receive_count = 0;
    uart.line_status &= uint8_t(~lsr_data_ready);
}

// A byte at the receiver: queued, or lost with an overrun when the queue is full.
void receive_byte(Uart& uart, uint8_t value) {
    if (uart.receive_count >= receive_depth(uart)) {
        uart.line_status |= lsr_overrun;
        return;
    }
    uart.receive_fifo[uart.receive_count++] = value;
    uart.line_status |= lsr_data_ready;
}

void transmitter_emptied(Uart& uart) {
    if (uart.interrupt_enable & ier_transmitter) uart.transmitter_interrupt = 1;
}

int receiver_room(const Uart& uart) {
    const int room = receive_depth(uart) - uart.receive_count;
    return room > 0 ? room : 0;
}

void set_transmitter_busy(Uart& uart, bool busy) {
    constexpr uint8_t transmitter_bits = lsr_holding_empty | lsr_transmitter_empty;
    uart.line_status =
        busy ? uint8_t(uart.line_status & ~transmitter_bits) : uint8_t(uart.line_status | transmitter_bits);
}

// What reading a register shows of the far end's line.
uint8_t news_wanted(const Uart& uart, uint16_t offset) {
    using namespace line_news;
    switch (offset) {
        case uart_register::data: return uart.line_control & lcr_dlab ? 0 : received;
        case uart_register::interrupt_identification: return received;
        case uart_register::line_status: return received | events | transmitter;
        case uart_register::modem_status: return modem_lines | events;
        default: return 0;
    }
}

// The far end's news, taken before a register read shows it; in loop-back the line is cut off.
void take_line_news(Uart& uart, uint16_t offset, FarEnd& far_end) {
    const uint8_t wanted = news_wanted(uart, offset);
    if (wanted == 0 || loop_back(uart)) return;
    const LineReport report = far_end.report(wanted, receiver_room(uart));
    for (int i = 0; i < report.received_count && i < uart_fifo_size; ++i) receive_byte(uart, report.received[i]);
    uart.line_status |= report.conditions & (lsr_overrun | lsr_parity | lsr_framing | lsr_break);
    uart.modem_status |= report.modem_deltas & msr_deltas;
    if (report.modem_lines) set_far_end_lines(uart, *report.modem_lines);
    if (report.transmitter_busy) set_transmitter_busy(uart, *report.transmitter_busy);
}

// In loop-back a 16550 holds its modem outputs inactive.
void give_modem_outputs(const Uart& uart, FarEnd& far_end) {
    const bool driven = !loop_back(uart);
    far_end.set_modem_outputs(driven && (uart.modem_control & mcr_dtr), driven && (uart.modem_control & mcr_rts));
}

uint16_t divisor_of(const Uart& uart) { return uint16_t(uart.divisor_high << 8 | uart.divisor_low); }

// What a register write changed on the line, told once the register took it.
void give_line_change(const Uart& uart, uint16_t offset, uint8_t value, uint8_t line_control_before, FarEnd& far_end) {
    switch (offset) {
        case uart_register::data:
            // A byte for the transmitter; in loop-back it never leaves the UART.
            if (!(line_control_before & lcr_dlab) && !loop_back(uart)) far_end.transmit(value);
            return;
        case uart_register::line_control:
            // The divisor takes effect once DLAB is cleared again, so a half-written one is never applied.
            if (!(value & lcr_dlab)) far_end.set_frame(divisor_of(uart), value);
            if ((value ^ line_control_before) & lcr_break) far_end.set_break(value & lcr_break);
            return;
        case uart_register::modem_control: give_modem_outputs(uart, far_end); return;
        default: return;
    }
}

}  // namespace

void power_on(Uart& uart, UartType type) {
    uart = Uart{};
    uart.type = type;
    uart.divisor_low = 0x0C;
    uart.line_control = 0x03;
    uart.line_status = lsr_holding_empty | lsr_transmitter_empty;
}

void connect_far_end(const Uart& uart, FarEnd& far_end) {
    far_end.set_frame(divisor_of(uart), uart.line_control);
    give_modem_outputs(uart, far_end);
    if (uart.line_control & lcr_break) far_end.set_break(true);
}

uint8_t read_uart(Uart& uart, uint16_t offset, FarEnd* far_end) {
    if (far_end) take_line_news(uart, offset, *far_end);
    const bool dlab = uart.line_control & lcr_dlab;
    switch (offset) {
        case uart_register::data: return dlab ? read_divisor_low(uart) : read_receive_buffer(uart);
        case uart_register::interrupt_enable: return dlab ? read_divisor_high(uart) : read_interrupt_enable(uart);
        case uart_register::interrupt_identification: return read_interrupt_identification(uart);
        case uart_register::line_control: return read_line_control(uart);
        case uart_register::modem_control: return read_modem_control(uart);
        case uart_register::line_status: return read_line_status(uart);
        case uart_register::modem_status: return read_modem_status(uart);
        case uart_register::scratch: return read_scratch(uart);
        default: return empty_bus;
    }
}

void write_uart(Uart& uart, uint16_t offset, uint8_t value, FarEnd* far_end) {
    const uint8_t line_control_before = uart.line_control;
    const bool dlab = line_control_before & lcr_dlab;
    switch (offset) {
        case uart_register::data: dlab ? write_divisor_low(uart, value) : write_transmit_holding(uart, value); break;
        case uart_register::interrupt_enable:
            dlab ? write_divisor_high(uart, value) : write_interrupt_enable(uart, value);
            break;
        case uart_register::interrupt_identification: write_fifo_control(uart, value); break;
        case uart_register::line_control: write_line_control(uart, value); break;
        case uart_register::modem_control: write_modem_control(uart, value); break;
        case uart_register::scratch: write_scratch(uart, value); break;
        default: return;  // LSR and MSR are read-only
    }
    if (far_end) give_line_change(uart, offset, value, line_control_before, *far_end);
}

uint8_t read_receive_buffer(Uart& uart) {
    if (uart.receive_count > 0) {
        // A count beyond the FIFO (a state set by hand) holds no more than the FIFO does.
        const int count = uart.receive_count < uart_fifo_size ? uart.receive_count : uart_fifo_size;
        uart.receive_buffer = uart.receive_fifo[0];
        for (int i = 1; i < count; ++i) uart.receive_fifo[i - 1] = uart.receive_fifo[i];
        uart.receive_count = uint8_t(count - 1);
    }
    if (uart.receive_count == 0) uart.line_status &= uint8_t(~lsr_data_ready);
    return uart.receive_buffer;
}

void write_transmit_holding(Uart& uart, uint8_t value) {
    uart.transmitter_interrupt = 0;
    if (loop_back(uart)) receive_byte(uart, value);
    transmitter_emptied(uart);
}

uint8_t read_divisor_low(const Uart& uart) { return uart.divisor_low; }
void write_divisor_low(Uart& uart, uint8_t value) { uart.divisor_low = value; }
uint8_t read_divisor_high(const Uart& uart) { return uart.divisor_high; }
void write_divisor_high(Uart& uart, uint8_t value) { uart.divisor_high = value; }

uint8_t read_interrupt_enable(const Uart& uart) { return uart.interrupt_enable; }

// Enabling the transmitter-empty interrupt while the transmitter is empty raises it at once.
void write_interrupt_enable(Uart& uart, uint8_t value) {
    const bool newly_enabled = (value & ier_transmitter) && !(uart.interrupt_enable & ier_transmitter);
    uart.interrupt_enable = value & ier_mask;
    if (!(value & ier_transmitter)) uart.transmitter_interrupt = 0;
    if (newly_enabled) transmitter_emptied(uart);
}

uint8_t interrupt_identification(const Uart& uart) {
    const uint8_t ier = uart.interrupt_enable;
    const uint8_t fifo_bits = fifos_on(uart) ? iir_fifos_on : 0;
    uint8_t cause = iir_none;
    if ((ier & ier_line_status) && (uart.line_status & lsr_errors))
        cause = iir_line_status;
    else if ((ier & ier_data) && (uart.line_status & lsr_data_ready))
        // With FIFOs, fewer bytes than the trigger level are reported once the
        // character timeout has passed, which it always has by the next access.
        cause = fifos_on(uart) && uart.receive_count < receive_trigger_level(uart) ? iir_timeout : iir_data;
    else if ((ier & ier_transmitter) && uart.transmitter_interrupt)
        cause = iir_transmitter;
    else if ((ier & ier_modem_status) && (uart.modem_status & msr_deltas))
        cause = iir_modem_status;
    return uint8_t(fifo_bits | cause);
}

uint8_t read_interrupt_identification(Uart& uart) {
    const uint8_t value = interrupt_identification(uart);
    if ((value & 0x0F) == iir_transmitter) uart.transmitter_interrupt = 0;
    return value;
}

// Only the 16550 has FIFOs; switching them on or off empties them.
void write_fifo_control(Uart& uart, uint8_t value) {
    if (uart.type != uart_16550) return;
    if ((value ^ uart.fifo_control) & fcr_enable) clear_receiver(uart);
    if (value & fcr_clear_receive) clear_receiver(uart);
    uart.fifo_control = value & (fcr_enable | fcr_trigger);
}

uint8_t read_line_control(const Uart& uart) { return uart.line_control; }

// In loop-back a break arrives at the receiver as a zero byte with the break indication.
void write_line_control(Uart& uart, uint8_t value) {
    const bool break_begins = (value & lcr_break) && !(uart.line_control & lcr_break);
    uart.line_control = value;
    if (break_begins && loop_back(uart)) {
        receive_byte(uart, 0x00);
        uart.line_status |= lsr_break;
    }
}

uint8_t read_modem_control(const Uart& uart) { return uart.modem_control; }

void write_modem_control(Uart& uart, uint8_t value) {
    uart.modem_control = value & mcr_mask;
    update_modem_status(uart);
}

uint8_t read_line_status(Uart& uart) {
    const uint8_t value = uart.line_status;
    uart.line_status &= uint8_t(~lsr_errors);
    return value;
}

uint8_t read_modem_status(Uart& uart) {
    const uint8_t value = uart.modem_status;
    uart.modem_status &= uint8_t(~msr_deltas);
    return value;
}

uint8_t read_scratch(const Uart& uart) { return uart.type == uart_8250 ? empty_bus : uart.scratch; }

void write_scratch(Uart& uart, uint8_t value) {
    if (uart.type != uart_8250) uart.scratch = value;
}

void set_far_end_lines(Uart& uart, uint8_t lines) {
    uart.far_end_lines = lines & msr_lines;
    update_modem_status(uart);
}

uint32_t divisor_rate(uint16_t divisor) {
    constexpr uint32_t clock_rate = 115200;  // 1.8432 MHz over 16
    return divisor == 0 ? 0 : clock_rate / divisor;
}

}  // namespace pc
