#include "serial.h"

#include "bytes.h"

namespace pc {

void power_on(SerialHardware& serial, const UartSlot* slots, int count) {
    serial = SerialHardware{};
    for (int i = 0; i < count && i < max_serial_cards; ++i) {
        SerialCard& card = serial.cards[i];
        card.present = 1;
        put_word(card.base, slots[i].base);
        power_on(card.uart, slots[i].type);
    }
}

bool configured_as(const SerialHardware& serial, const UartSlot* slots, int count) {
    for (int i = 0; i < max_serial_cards; ++i) {
        const SerialCard& card = serial.cards[i];
        if (i >= count) {
            if (card.present) return false;
            continue;
        }
        if (card.present != 1 || card_base(card) != slots[i].base || card.uart.type != slots[i].type) return false;
    }
    return true;
}

uint16_t card_base(const SerialCard& card) { return word_at(card.base); }

Uart* uart_at_port(SerialHardware& serial, uint16_t port, uint16_t& offset) {
    for (SerialCard& card : serial.cards) {
        const uint16_t base = card_base(card);
        if (card.present && port >= base && port < base + uart_register::count) {
            offset = uint16_t(port - base);
            return &card.uart;
        }
    }
    return nullptr;
}

Uart* uart_at_base(SerialHardware& serial, uint16_t base) {
    for (SerialCard& card : serial.cards)
        if (card.present && card_base(card) == base) return &card.uart;
    return nullptr;
}

}  // namespace pc
