// The keyboard's type-ahead buffer where the BIOS keeps it, in its data
// area: a ring of 16 word slots at 0040:001E, of which one always stays
// free, so 15 keys wait at most; the head (next word to read) and the tail
// (next free slot) at 001A and 001C, as offsets from 0040:0000.
#pragma once

#include <cstdint>

#include "bda.h"

namespace pc {

constexpr int keyboard_slots = 16;
constexpr int keyboard_capacity = keyboard_slots - 1;

// An empty buffer.
void empty_keyboard(DataArea& area);
// A head or tail that points at no slot of the buffer.
bool keyboard_damaged(const DataArea& area);

int keyboard_count(const DataArea& area);
// INT 16h 05h: false when all 15 slots are taken.
bool keyboard_store(DataArea& area, uint16_t word);
// The oldest word, taken out of the buffer; false when it is empty.
bool keyboard_take(DataArea& area, uint16_t& word);

// What INT 16h 00h makes of a word of the enhanced keyboard: E0h character
// bytes become 00h, the grey keypad keys get their standard scan codes, and
// keys a standard keyboard lacks give false (the read skips them).
bool standard_key_word(uint16_t word, uint16_t& standard);

}  // namespace pc
