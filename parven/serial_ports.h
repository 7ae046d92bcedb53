// The serial hardware as PARVEN sees it: the BIOS equipment table of port
// addresses, the 8250-family register map, each port's interrupt line, and
// the divisor-latch probe.
#pragma once

#include <stdint.h>

constexpr int port_count = 4;

// UART registers by offset from the base address.
constexpr uint16_t uart_data = 0;              // receive buffer; divisor latch low with DLAB
constexpr uint16_t uart_interrupt_enable = 1;  // IER; divisor latch high with DLAB
constexpr uint16_t uart_line_control = 3;
constexpr uint16_t uart_modem_control = 4;
constexpr uint16_t uart_line_status = 5;
constexpr uint16_t uart_modem_status = 6;
constexpr uint8_t divisor_latch_access = 0x80;  // LCR bit 7 (DLAB)

// Register `offset` of the UART at `base`.
uint8_t read_register(uint16_t base, uint16_t offset);
void write_register(uint16_t base, uint16_t offset, uint8_t value);

// The master interrupt controller's mask register; a set bit masks the line.
constexpr uint16_t interrupt_mask_port = 0x21;

// Word n (1 to 4) of the equipment table at 0040:0000; 0 is no port.
uint16_t equipment_word(int port);
void set_equipment_word(int port, uint16_t address);

// Ports 1 and 3 raise IRQ4, ports 2 and 4 IRQ3.
int port_line(int port);
uint8_t port_line_mask_bit(int port);
// The interrupt vector of the port's line: 0Ch for IRQ4, 0Bh for IRQ3.
uint8_t port_vector(int port);

// Sets or clears DLAB, keeping the other bits of LCR.
void set_divisor_latch_access(uint16_t base, bool on);

// True when a UART's divisor latch answers at the base address. A UART that
// answers keeps its divisor; where none answers the test values stay behind.
bool probe_uart(uint16_t base);
