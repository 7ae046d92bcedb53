// The keyboard's type-ahead buffer, as the BIOS keeps it at 0040:001E: a
// ring of 16 word slots of which one always stays free, so 15 keys wait at
// most. A plain record of bytes, kept as a section of the machine state.
#pragma once

#include <cstdint>

#include "bda.h"

namespace pc {

constexpr int keyboard_slots = 16;
constexpr int keyboard_capacity = keyboard_slots - 1;

struct Keyboard {
    uint8_t head;                       // slot of the next word to read, 0 to 15
    uint8_t tail;                       // slot the next word goes to, 0 to 15
    uint8_t words[keyboard_slots * 2];  // scan code high, character low; low byte first
};

void power_on(Keyboard& keyboard);
// A record read back from the state whose indexes are out of range.
bool keyboard_damaged(const Keyboard& keyboard);

// The buffer and its indexes where the BIOS data area keeps them.
void show_in_data_area(const Keyboard& keyboard, DataArea& area);

int keyboard_count(const Keyboard& keyboard);
// INT 16h 05h: false when all 15 slots are taken.
bool keyboard_store(Keyboard& keyboard, uint16_t word);
// The oldest word, taken out of the buffer; false when it is empty.
bool keyboard_take(Keyboard& keyboard, uint16_t& word);

// What INT 16h 00h makes of a word of the enhanced keyboard: E0h character
// bytes become 00h, the grey keypad keys get their standard scan codes, and
// keys a standard keyboard lacks give false (the read skips them).
bool standard_key_word(uint16_t word, uint16_t& standard);

}  // namespace pc
