// The UART model on any state (as the panel may store it) and any sequence
// of register reads and writes, with a far end that answers what the fuzz
// data queued for it (bytes, conditions, deltas, lines, a busy transmitter,
// as a wired device brings them) and lines set as the panel sets them:
// nothing is read or written outside the UART, the far end is never offered
// more room than the FIFO holds, and a receive queue within its FIFO stays
// within it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../../host/devices/uart.h"

namespace {

struct ScriptedFarEnd final : pc::FarEnd {
    pc::LineReport next;

    pc::LineReport report(uint8_t wanted, int receiver_room) override {
        if (receiver_room < 0 || receiver_room > pc::uart_fifo_size) std::abort();
        pc::LineReport given = next;
        if (!(wanted & pc::line_news::received)) given.received_count = 0;
        if (given.received_count > receiver_room) given.received_count = receiver_room;
        next = {};
        return given;
    }
    void transmit(uint8_t) override {}
    void set_frame(uint16_t, uint8_t) override {}
    void set_break(bool) override {}
    void set_modem_outputs(bool, bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::Uart uart;
    if (size < sizeof uart) return 0;
    std::memcpy(&uart, data, sizeof uart);
    ScriptedFarEnd far_end;
    const bool queue_sound = uart.receive_count <= pc::uart_fifo_size;
    for (size_t i = sizeof uart; i + 1 < size; i += 2) {
        const uint8_t operation = data[i], value = data[i + 1];
        const uint16_t offset = operation & 0x0F;  // 8 to 15 lie outside the UART
        pc::LineReport& next = far_end.next;
        switch (operation >> 4 & 7) {
            case 0: pc::read_uart(uart, offset, &far_end); break;
            case 1: pc::write_uart(uart, offset, value, &far_end); break;
            case 2: pc::set_far_end_lines(uart, value); break;
            case 3:
                if (next.received_count < pc::uart_fifo_size) next.received[next.received_count++] = value;
                break;
            case 4: next.conditions |= value; break;
            case 5: next.modem_deltas |= value; break;
            case 6:
                next.modem_lines = value;
                next.transmitter_busy = value & 1;
                break;
            default: pc::interrupt_identification(uart); break;
        }
        if (queue_sound && uart.receive_count > pc::uart_fifo_size) std::abort();
    }
    return 0;
}
