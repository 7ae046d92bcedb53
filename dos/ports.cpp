// I/O ports.
#include "../common/services.h"

namespace bios {

// DX holds the port number, because IN with an immediate operand reaches only ports up to FFh.
uint8_t read_port(uint16_t port) {
    uint8_t value;
    __asm__ volatile("inb %w1, %0" : "=a"(value) : "d"(port));
    return value;
}

void write_port(uint16_t port, uint8_t value) { __asm__ volatile("outb %0, %w1" : : "a"(value), "d"(port)); }

}  // namespace bios
