#include <gtest/gtest.h>

#include <string>

#include "../../host/terminal/key_decoding.h"
#include "../../host/terminal/key_sequence_guard.h"

namespace {

struct Sequence {
    const char* terminal;
    std::string bytes;
    uint16_t word;  // the enhanced keyboard's buffer word
};

// What xterm, tmux, the Linux console and rxvt send for keys of a US PC keyboard.
const Sequence sequences[] = {
    {"xterm", "a", 0x1E61},
    {"xterm", "A", 0x1E41},
    {"xterm", "!", 0x0221},
    {"xterm", "\x01", 0x1E01},
    {"xterm", "\x03", 0x2E03},
    {"xterm", "\x1a", 0x2C1A},
    {"xterm", std::string(1, '\0'), 0x0300},
    {"xterm", "\x1c", 0x2B1C},
    {"xterm", "\x1d", 0x1B1D},
    {"xterm", "\x1e", 0x071E},
    {"xterm", "\x1f", 0x0C1F},
    {"xterm", "\x1b", 0x011B},
    {"xterm", "\r", 0x1C0D},
    {"xterm", "\t", 0x0F09},
    {"xterm", "\x7f", 0x0E08},
    {"xterm", "\x08", 0x2308},  // Ctrl-H: xterm's Backspace sends 7Fh
    {"xterm", " ", 0x3920},
    {"xterm", "\x1b" "a", 0x1E00},
    {"xterm", "\x1b" "1", 0x7800},
    {"xterm", "\x1b" "0", 0x8100},
    {"xterm", "\x1b\x7f", 0x0EF0},
    {"xterm", "\x1b\x1b", 0x01F0},
    {"xterm", "\x1b[A", 0x48E0},
    {"xterm", "\x1bOA", 0x48E0},
    {"xterm", "\x1b[1;2A", 0x48E0},
    {"xterm", "\x1b[1;5A", 0x8DE0},
    {"xterm", "\x1b[1;3A", 0x9800},
    {"xterm", "\x1b[1;5C", 0x74E0},
    {"xterm", "\x1b[H", 0x47E0},
    {"xterm", "\x1b[F", 0x4FE0},
    {"xterm", "\x1b[1;5H", 0x77E0},
    {"xterm", "\x1b[2~", 0x52E0},
    {"xterm", "\x1b[3~", 0x53E0},
    {"xterm", "\x1b[3;3~", 0xA300},
    {"xterm", "\x1b[5~", 0x49E0},
    {"xterm", "\x1b[6;5~", 0x76E0},
    {"xterm", "\x1bOP", 0x3B00},
    {"xterm", "\x1b[1;2P", 0x5400},
    {"xterm", "\x1b[1;5Q", 0x5F00},
    {"xterm", "\x1b[1;3S", 0x6B00},
    {"xterm", "\x1b[15~", 0x3F00},
    {"xterm", "\x1b[21;5~", 0x6700},
    {"xterm", "\x1b[23~", 0x8500},
    {"xterm", "\x1b[24;3~", 0x8C00},
    {"xterm", "\x1b[Z", 0x0F00},
    {"xterm", "\x1b[27;5;13~", 0x1C0A},
    {"xterm", "\x1b[27;5;9~", 0x9400},
    {"tmux", "\x1b[1~", 0x47E0},
    {"tmux", "\x1b[4~", 0x4FE0},
    {"tmux", "\x1bOA", 0x48E0},
    {"tmux", "\x1b[13;5u", 0x1C0A},
    {"tmux", "\x1b[127;5u", 0x0E7F},
    {"tmux", "\x1b[9;5u", 0x9400},
    {"linux", "\x1b[[A", 0x3B00},
    {"linux", "\x1b[1~", 0x47E0},
    {"linux", "\x1b[4~", 0x4FE0},
    {"linux", "\x1a", 0x2C1A},  // its terminfo names the byte the suspend key
    {"rxvt", "\x1b[11~", 0x3B00},
    {"rxvt", "\x1b[7~", 0x47E0},
    {"rxvt", "\x1b[8~", 0x4FE0},
};

TEST(KeyDecoding, TerminalSequencesGiveTheirBiosWords) {
    for (const Sequence& s : sequences) {
        TermKey* decoder = termkey_new_abstract(s.terminal, 0);
        ASSERT_NE(decoder, nullptr) << s.terminal;
        termkey_push_bytes(decoder, s.bytes.data(), s.bytes.size());
        TermKeyKey key;
        // Forced, as after the wait that tells a lone ESC from a sequence.
        ASSERT_EQ(termkey_getkey_force(decoder, &key), TERMKEY_RES_KEY) << s.terminal << " " << s.bytes;
        uint16_t word = 0;
        EXPECT_TRUE(host::bios_word_for_key(key, word)) << s.terminal << " " << s.bytes.substr(1);
        EXPECT_EQ(word, s.word) << std::hex << s.terminal << " " << s.bytes.substr(1);
        EXPECT_NE(termkey_getkey_force(decoder, &key), TERMKEY_RES_KEY) << "one key only: " << s.bytes.substr(1);
        termkey_destroy(decoder);
    }
}

TEST(KeyDecoding, KeysNoUsKeyboardHasAreNotTyped) {
    TermKeyKey key = {};
    key.type = TERMKEY_TYPE_UNICODE;
    key.code.codepoint = 0xE9;  // é
    uint16_t word;
    EXPECT_FALSE(host::bios_word_for_key(key, word));
    key.type = TERMKEY_TYPE_MOUSE;
    EXPECT_FALSE(host::bios_word_for_key(key, word));
}

TEST(KeySequenceGuard, KeepsOnlySequencesTheDecoderReadsSafely) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\x1b[1,A", "\x1b[1A"},
        {"\x1b[?,E", "\x1b[E"},
        {"\x1b[>1;2c\x1b[<0;5;5m", "\x1b[1;2c\x1b[0;5;5m"},
        {"\x1b[ q\x1b[5 ,~", "\x1b[q\x1b[5~"},
        {"\x9b,E", ",E"},                    // no 8-bit CSI; outside a sequence nothing else is dropped
        {"\xc3\xa9" "a, b\x1b,x", "a, b\x1b,x"},  // characters above 7Fh no US key types
        {"\x1b\x1b[,A", "\x1b\x1b[A"},
        {"\x1b[1;5\r,A", "\x1b[1;5\rA"},    // only a final byte ends the sequence
        {"\x1b[\x7f,A", "\x1b[\x7f,A"},     // 7Fh is a final byte
        {"\x1b[M1;2A", "\x1b[1;2A"},          // no mouse report: its bytes stay in the sequence
        {"\x1b[1;2M,A", "\x1b[1;2M,A"},       // a final M after parameters ends it
    };
    for (const Case& c : cases) {
        host::KeySequenceGuard guard;
        std::string bytes = c.in;
        bytes.resize(host::guard_key_bytes(guard, bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, c.out) << c.in.substr(1);
    }
    // A sequence split between two reads.
    host::KeySequenceGuard guard;
    std::string first = "\x1b[1", second = ",A";
    EXPECT_EQ(host::guard_key_bytes(guard, first.data(), first.size()), 3u);
    EXPECT_EQ(host::guard_key_bytes(guard, second.data(), second.size()), 1u);
    EXPECT_EQ(second[0], 'A');
}

}  // namespace
