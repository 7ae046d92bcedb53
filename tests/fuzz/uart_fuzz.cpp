// The UART model on any state (as the panel may store it) and any sequence
// of register reads, writes and far-end changes (lines, bytes, conditions, a
// busy transmitter, as a wired device brings them): nothing is read or
// written outside the UART, and a receive queue within its FIFO stays within it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../../host/devices/uart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::Uart uart;
    if (size < sizeof uart) return 0;
    std::memcpy(&uart, data, sizeof uart);
    const bool queue_sound = uart.receive_count <= pc::uart_fifo_size;
    for (size_t i = sizeof uart; i + 1 < size; i += 2) {
        const uint8_t operation = data[i], value = data[i + 1];
        const uint16_t offset = operation & 0x0F;  // 8 to 15 lie outside the UART
        switch (operation >> 4 & 7) {
            case 0: pc::read_uart(uart, offset); break;
            case 1: pc::write_uart(uart, offset, value); break;
            case 2: pc::set_far_end_lines(uart, value); break;
            case 3: pc::receive_from_far_end(uart, value); break;
            case 4: pc::note_line_conditions(uart, value); break;
            case 5: pc::note_modem_deltas(uart, value); break;
            case 6: pc::set_transmitter_busy(uart, value & 1); break;
            default: pc::interrupt_identification(uart); break;
        }
        if (queue_sound && uart.receive_count > pc::uart_fifo_size) std::abort();
        if (pc::receiver_room(uart) < 0 || pc::receiver_room(uart) > pc::uart_fifo_size) std::abort();
    }
    return 0;
}
