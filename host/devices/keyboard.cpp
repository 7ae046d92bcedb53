#include "keyboard.h"

#include <initializer_list>

namespace pc {
namespace {

constexpr uint8_t grey_key_scan_code = 0xE0;  // keypad / and Enter on the enhanced keyboard
constexpr uint8_t extended_character = 0xE0;  // the grey cursor keys
constexpr uint8_t alt_only_character = 0xF0;  // Alt with keys that have no standard Alt code
constexpr uint8_t last_standard_scan_code = 0x84;
constexpr uint8_t enter_scan_code = 0x1C;
constexpr uint8_t slash_scan_code = 0x35;

// Slots are numbered from 0; the data area holds them as offsets. An offset
// that points at no slot is read as one of the ring, so that no index leads
// outside it.
int slot_at(const DataArea& area, uint16_t index) {
    return uint16_t(read_word(area, index) - bda::key_buffer) / 2 % keyboard_slots;
}

void point_at(DataArea& area, uint16_t index, int slot) {
    write_word(area, index, uint16_t(bda::key_buffer + 2 * (slot % keyboard_slots)));
}

}  // namespace

void empty_keyboard(DataArea& area) {
    write_word(area, bda::key_buffer_head, bda::key_buffer);
    write_word(area, bda::key_buffer_tail, bda::key_buffer);
}

bool keyboard_damaged(const DataArea& area) {
    for (const uint16_t index : {bda::key_buffer_head, bda::key_buffer_tail}) {
        const uint16_t offset = read_word(area, index);
        if (offset < bda::key_buffer || offset >= bda::key_buffer_limit || offset % 2 != 0) return true;
    }
    return false;
}

int keyboard_count(const DataArea& area) {
    return (slot_at(area, bda::key_buffer_tail) + keyboard_slots - slot_at(area, bda::key_buffer_head)) %
           keyboard_slots;
}

bool keyboard_store(DataArea& area, uint16_t word) {
    const int tail = slot_at(area, bda::key_buffer_tail);
    if ((tail + 1) % keyboard_slots == slot_at(area, bda::key_buffer_head)) return false;
    write_word(area, uint16_t(bda::key_buffer + 2 * tail), word);
    point_at(area, bda::key_buffer_tail, tail + 1);
    return true;
}

bool keyboard_take(DataArea& area, uint16_t& word) {
    const int head = slot_at(area, bda::key_buffer_head);
    if (head == slot_at(area, bda::key_buffer_tail)) return false;
    word = read_word(area, uint16_t(bda::key_buffer + 2 * head));
    point_at(area, bda::key_buffer_head, head + 1);
    return true;
}

bool standard_key_word(uint16_t word, uint16_t& standard) {
    uint8_t scan = uint8_t(word >> 8);
    uint8_t character = uint8_t(word);
    if (scan == grey_key_scan_code) scan = character == '\r' || character == '\n' ? enter_scan_code : slash_scan_code;
    if (scan > last_standard_scan_code) return false;
    if (scan != 0 && character == alt_only_character) return false;
    if (scan != 0 && character == extended_character) character = 0;
    standard = uint16_t(scan << 8 | character);
    return true;
}

}  // namespace pc
