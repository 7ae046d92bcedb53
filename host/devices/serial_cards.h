// The serial cards on the emulated PC's bus: each a UART at a base address,
// kept with the address and type it was powered on as, so that a changed
// [serial] of machine.ini is noticed and the serial hardware powered on afresh.
#pragma once

#include <cstdint>

#include "uart.h"

namespace pc {

constexpr int max_serial_cards = 8;

struct SerialCard {
    uint8_t present;  // 1: a UART sits at base
    uint8_t base[2];  // little-endian I/O address; the UART answers there and at the seven above
    Uart uart;
};

struct SerialHardware {
    SerialCard cards[max_serial_cards];
};

// A configured UART: where it sits and what it is.
struct UartSlot {
    uint16_t base;
    UartType type;
};

// Every card present as configured, its UART at power-on (uart.h).
void power_on(SerialHardware& serial, const UartSlot* slots, int count);
// Whether the cards are the configured ones (addresses and types, in any order).
bool configured_as(const SerialHardware& serial, const UartSlot* slots, int count);

uint16_t card_base(const SerialCard& card);
// The UART whose eight registers include `port`, with the register's offset; null when none.
Uart* uart_at_port(SerialHardware& serial, uint16_t port, uint16_t& offset);
// The UART at exactly this base address; null when none.
Uart* uart_at_base(SerialHardware& serial, uint16_t base);

}  // namespace pc
