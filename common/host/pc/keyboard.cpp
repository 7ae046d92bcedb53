#include "keyboard.h"

namespace pc {
namespace {

constexpr uint8_t grey_key_scan_code = 0xE0;  // keypad / and Enter on the enhanced keyboard
constexpr uint8_t extended_character = 0xE0;  // the grey cursor keys
constexpr uint8_t alt_only_character = 0xF0;  // Alt with keys that have no standard Alt code
constexpr uint8_t last_standard_scan_code = 0x84;
constexpr uint8_t enter_scan_code = 0x1C;
constexpr uint8_t slash_scan_code = 0x35;

uint8_t next_slot(uint8_t slot) { return uint8_t((slot + 1) % keyboard_slots); }

}  // namespace

void power_on(Keyboard& keyboard) { keyboard = Keyboard{}; }

bool keyboard_damaged(const Keyboard& keyboard) {
    return keyboard.head >= keyboard_slots || keyboard.tail >= keyboard_slots;
}

void show_in_data_area(const Keyboard& keyboard, DataArea& area) {
    write_word(area, bda::key_buffer_head, uint16_t(bda::key_buffer + 2 * keyboard.head));
    write_word(area, bda::key_buffer_tail, uint16_t(bda::key_buffer + 2 * keyboard.tail));
    for (int i = 0; i < int(sizeof keyboard.words); ++i) write_byte(area, uint16_t(bda::key_buffer + i), keyboard.words[i]);
}

int keyboard_count(const Keyboard& keyboard) {
    return (keyboard.tail + keyboard_slots - keyboard.head) % keyboard_slots;
}

bool keyboard_store(Keyboard& keyboard, uint16_t word) {
    if (next_slot(keyboard.tail) == keyboard.head) return false;
    keyboard.words[keyboard.tail * 2] = uint8_t(word);
    keyboard.words[keyboard.tail * 2 + 1] = uint8_t(word >> 8);
    keyboard.tail = next_slot(keyboard.tail);
    return true;
}

bool keyboard_take(Keyboard& keyboard, uint16_t& word) {
    if (keyboard.head == keyboard.tail) return false;
    word = uint16_t(keyboard.words[keyboard.head * 2 + 1] << 8 | keyboard.words[keyboard.head * 2]);
    keyboard.head = next_slot(keyboard.head);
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
