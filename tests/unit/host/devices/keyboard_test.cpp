#include <gtest/gtest.h>

#include "../../../../host/devices/keyboard.h"

namespace {

TEST(KeyboardBuffer, HoldsFifteenWordsInOrderAcrossTheRingsEnd) {
    pc::DataArea keyboard;
    pc::power_on(keyboard);
    uint16_t word;
    // Move the indexes near the end of the ring first.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(pc::keyboard_store(keyboard, 0x1E61));
        ASSERT_TRUE(pc::keyboard_take(keyboard, word));
    }
    for (int i = 0; i < pc::keyboard_capacity; ++i) EXPECT_TRUE(pc::keyboard_store(keyboard, uint16_t(0x0100 + i)));
    EXPECT_FALSE(pc::keyboard_store(keyboard, 0x011B)) << "a 16th word is refused";
    EXPECT_EQ(pc::keyboard_count(keyboard), 15);
    for (int i = 0; i < pc::keyboard_capacity; ++i) {
        ASSERT_TRUE(pc::keyboard_take(keyboard, word));
        EXPECT_EQ(word, 0x0100 + i);
    }
    EXPECT_FALSE(pc::keyboard_take(keyboard, word));
    EXPECT_EQ(pc::keyboard_count(keyboard), 0);
    EXPECT_EQ(pc::read_word(keyboard, pc::bda::key_buffer_head), 0x1E + 2 * 9) << "25 words read from 16 slots";
}

// The buffer is the data area's own: a word and a tail written there are a key typed.
TEST(KeyboardBuffer, IsTheDataAreasBytes) {
    pc::DataArea area;
    pc::power_on(area);
    pc::write_word(area, pc::bda::key_buffer, 0x011B);
    pc::write_word(area, pc::bda::key_buffer_tail, 0x20);
    uint16_t word;
    ASSERT_TRUE(pc::keyboard_take(area, word));
    EXPECT_EQ(word, 0x011B);
    EXPECT_EQ(pc::read_word(area, pc::bda::key_buffer_head), 0x20);
}

TEST(KeyboardBuffer, IndexesOffTheRingAreDamageAndLeadNowhereElse) {
    pc::DataArea keyboard;
    pc::power_on(keyboard);
    EXPECT_FALSE(pc::keyboard_damaged(keyboard));
    for (const uint16_t index : {pc::bda::key_buffer_head, pc::bda::key_buffer_tail})
        for (const uint16_t offset : {0x1C, 0x3E, 0x21, 0xFFFF}) {
            pc::DataArea off = keyboard;
            pc::write_word(off, index, offset);
            EXPECT_TRUE(pc::keyboard_damaged(off)) << std::hex << index << ' ' << offset;
            // Used all the same, the ring's own slots are all that changes.
            pc::DataArea used = off;
            uint16_t word;
            for (int i = 0; i < 20; ++i) pc::keyboard_store(used, 0x1E61);
            EXPECT_LE(pc::keyboard_count(used), pc::keyboard_capacity);
            for (int i = 0; i < 20; ++i) pc::keyboard_take(used, word);
            for (int at = 0; at < 256; ++at) {
                if (at < pc::bda::key_buffer_head || at >= pc::bda::key_buffer_limit) {
                    ASSERT_EQ(used.bytes[at], off.bytes[at]) << std::hex << at;
                }
            }
        }
}

TEST(StandardKeyWord, AsIntSixteenFunctionZeroReturnsThem) {
    struct Case {
        uint16_t stored;
        bool kept;
        uint16_t returned;
    };
    const Case cases[] = {
        {0x1E61, true, 0x1E61},  // a
        {0x48E0, true, 0x4800},  // grey Up
        {0x74E0, true, 0x7400},  // Ctrl+Right
        {0x84E0, true, 0x8400},  // Ctrl+PgUp, the highest standard scan code
        {0x8DE0, false, 0},      // Ctrl+Up
        {0x9800, false, 0},      // Alt+Up
        {0x8500, false, 0},      // F11
        {0x0EF0, false, 0},      // Alt+Backspace
        {0x01F0, false, 0},      // Alt+Esc
        {0x1CF0, false, 0},      // Alt+Enter
        {0x3920, true, 0x3920},  // Alt+Space keeps its blank
        {0xE02F, true, 0x352F},  // keypad /
        {0xE00D, true, 0x1C0D},  // keypad Enter
        {0x0000, true, 0x0000},  // Ctrl-Break
        {0x00E0, true, 0x00E0},  // Alt+224 typed on the keypad: a character, no grey key
    };
    for (const Case& c : cases) {
        uint16_t returned = 0;
        EXPECT_EQ(pc::standard_key_word(c.stored, returned), c.kept) << std::hex << c.stored;
        if (c.kept) {
            EXPECT_EQ(returned, c.returned) << std::hex << c.stored;
        }
    }
}

}  // namespace
