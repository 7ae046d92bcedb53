/*
 * Keeps the emulated serial cards in a fixed table and finds a UART by its base address or by a
 * port within its register range. An empty slot has present 0 and base 0, so the lookups test
 * present as well as the address; otherwise ports from 0 up would match an empty slot.
 */
#include "serial_cards.h"

#include "bytes.h"

namespace pc {
namespace {

// The card at this base address, or -1.
int card_index(const SerialHardware& serial, uint16_t base) {
    for (int i = 0; i < max_serial_cards; ++i)
        if (serial.cards[i].present && word_at(serial.cards[i].base) == base) return i;
    return -1;
}

}  // namespace

void power_on(SerialHardware& serial, const UartSlot* slots, int count) {
    serial = SerialHardware{};
    // Slots past max_serial_cards are dropped, and table entries not reached stay absent.
    for (int i = 0; i < count && i < max_serial_cards; ++i) {
        SerialCard& card = serial.cards[i];
        card.present = 1;
        put_word(card.base, slots[i].base);
        power_on(card.uart, slots[i].type);
    }
}

// Order does not matter: cards at 3F8h and 2F8h match slots that list 2F8h first, if the types
// agree.
bool configured_as(const SerialHardware& serial, const UartSlot* slots, int count) {
    int present = 0;
    for (const SerialCard& card : serial.cards) present += card.present ? 1 : 0;
    if (present != count) return false;
    for (int i = 0; i < count; ++i) {
        const int card = card_index(serial, slots[i].base);
        if (card < 0 || serial.cards[card].uart.type != slots[i].type) return false;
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
    const int card = card_index(serial, base);
    return card < 0 ? nullptr : &serial.cards[card].uart;
}

}  // namespace pc
