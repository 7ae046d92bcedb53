#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../../host/terminal/bytes_to_keys.h"
#include "../../../../host/terminal/keys_to_bios_words.h"
#include "../../../../host/terminal/key_sequence_guard.h"

namespace {

constexpr const char* xterm = "xterm";
constexpr const char* tmux = "tmux-256color";
constexpr const char* linux_console = "linux";
constexpr const char* rxvt = "rxvt-unicode-256color";

struct Sequence {
    const char* terminal;
    std::string bytes;
    uint16_t word;  // the enhanced keyboard's buffer word
};

// What xterm, tmux, the Linux console and rxvt-unicode send for keys of a US
// PC keyboard, as their terminfo entries (ncurses-base) describe them.
const Sequence sequences[] = {
    {xterm, "a", 0x1E61},
    {xterm, "A", 0x1E41},
    {xterm, "!", 0x0221},
    {xterm, "\x01", 0x1E01},
    {xterm, "\x03", 0x2E03},
    {xterm, "\x1a", 0x2C1A},
    {xterm, std::string(1, '\0'), 0x0300},
    {xterm, "\x1c", 0x2B1C},
    {xterm, "\x1d", 0x1B1D},
    {xterm, "\x1e", 0x071E},
    {xterm, "\x1f", 0x0C1F},
    {xterm, "\x1b", 0x011B},
    {xterm, "\r", 0x1C0D},
    {xterm, "\t", 0x0F09},
    {xterm, "\x7f", 0x0E08},
    {xterm, "\x08", 0x2308},  // Ctrl-H: xterm's Backspace sends 7Fh
    {xterm, " ", 0x3920},
    {xterm, "\x1b ", 0x3920},  // Alt+Space keeps its blank
    {xterm, "\x1b\r", 0x1CF0},  // Alt+Enter, stored as Alt+Backspace is
    {xterm, "\x1b" "a", 0x1E00},
    {xterm, "\x1b" "1", 0x7800},
    {xterm, "\x1b" "0", 0x8100},
    {xterm, "\x1b\x7f", 0x0EF0},
    {xterm, "\x1b\x1b", 0x01F0},
    {xterm, "\x1b[A", 0x48E0},
    {xterm, "\x1bOA", 0x48E0},
    {xterm, "\x1b[1;2A", 0x48E0},
    {xterm, "\x1b[1;5A", 0x8DE0},
    {xterm, "\x1b[1;3A", 0x9800},
    {xterm, "\x1b[1;5C", 0x74E0},
    {xterm, "\x1b[H", 0x47E0},
    {xterm, "\x1b[F", 0x4FE0},
    {xterm, "\x1bOH", 0x47E0},
    {xterm, "\x1b[1;5H", 0x77E0},
    {xterm, "\x1b[2~", 0x52E0},
    {xterm, "\x1b[3~", 0x53E0},
    {xterm, "\x1b[3;3~", 0xA300},
    {xterm, "\x1b[5~", 0x49E0},
    {xterm, "\x1b[6;5~", 0x76E0},
    {xterm, "\x1bOP", 0x3B00},
    {xterm, "\x1b[1;2P", 0x5400},
    {xterm, "\x1b[1;5Q", 0x5F00},
    {xterm, "\x1b[1;3S", 0x6B00},
    {xterm, "\x1b[15~", 0x3F00},
    {xterm, "\x1b[15;2~", 0x5800},
    {xterm, "\x1b[21;5~", 0x6700},
    {xterm, "\x1b[23~", 0x8500},
    {xterm, "\x1b[24;3~", 0x8C00},
    {xterm, "\x1b[Z", 0x0F00},
    {xterm, "\x1b[27;5;13~", 0x1C0A},
    {xterm, "\x1b[27;5;9~", 0x9400},
    {xterm, "\x1bOM", 0xE00D},  // the keypad's Enter
    {tmux, "\x1b[1~", 0x47E0},
    {tmux, "\x1b[4~", 0x4FE0},
    {tmux, "\x1bOA", 0x48E0},
    {tmux, "\x1b[1;5A", 0x8DE0},
    {tmux, "\x1b[1;2D", 0x4BE0},
    {tmux, "\x1b[5;5~", 0x84E0},
    {tmux, "\x1b[13;5u", 0x1C0A},
    {tmux, "\x1b[127;5u", 0x0E7F},
    {tmux, "\x1b[9;5u", 0x9400},
    {linux_console, "\x1b[[A", 0x3B00},
    {linux_console, "\x1b[[E", 0x3F00},
    {linux_console, "\x1b[17~", 0x4000},
    {linux_console, "\x1b[23~", 0x8500},
    {linux_console, "\x1b[25~", 0x5600},  // Shift+F3 sends F13
    {linux_console, "\x1b[34~", 0x5D00},  // Shift+F10 sends F20
    {linux_console, "\x1b[1~", 0x47E0},
    {linux_console, "\x1b[4~", 0x4FE0},
    {linux_console, "\x1b[A", 0x48E0},
    {linux_console, "\x1b[G", 0x4C35},  // the keypad's 5
    {linux_console, "\x1b\t", 0x0F00},  // Shift+Tab
    {linux_console, "\x1a", 0x2C1A},    // its terminfo names the byte the suspend key
    {linux_console, "\x1b\x1b[A", 0x9800},
    {rxvt, "\x1b[A", 0x48E0},
    {rxvt, "\x1b[a", 0x48E0},   // Shift+Up
    {rxvt, "\x1bOa", 0x8DE0},   // Ctrl+Up
    {rxvt, "\x1b[b", 0x50E0},   // Shift+Down
    {rxvt, "\x1bOb", 0x91E0},   // Ctrl+Down
    {rxvt, "\x1b[c", 0x4DE0},   // Shift+Right
    {rxvt, "\x1bOc", 0x74E0},   // Ctrl+Right
    {rxvt, "\x1b[d", 0x4BE0},   // Shift+Left
    {rxvt, "\x1bOd", 0x73E0},   // Ctrl+Left
    {rxvt, "\x1b\x1b[A", 0x9800},  // Alt+Up: ESC before the key
    {rxvt, "\x1b\x1bOa", 0x9800},  // Ctrl+Alt+Up: Alt wins
    {rxvt, "\x1b[7~", 0x47E0},
    {rxvt, "\x1b[7$", 0x47E0},  // Shift+Home
    {rxvt, "\x1b[7^", 0x77E0},  // Ctrl+Home
    {rxvt, "\x1b[7@", 0x77E0},  // Ctrl+Shift+Home
    {rxvt, "\x1b[8~", 0x4FE0},
    {rxvt, "\x1b[8^", 0x75E0},
    {rxvt, "\x1b[2^", 0x92E0},
    {rxvt, "\x1b[3$", 0x53E0},
    {rxvt, "\x1b[3^", 0x93E0},
    {rxvt, "\x1b[5^", 0x84E0},
    {rxvt, "\x1b[6^", 0x76E0},
    {rxvt, "\x1b[6@", 0x76E0},
    {rxvt, "\x1b[11~", 0x3B00},
    {rxvt, "\x1b[11^", 0x5E00},  // Ctrl+F1
    {rxvt, "\x1b[21^", 0x6700},  // Ctrl+F10
    {rxvt, "\x1b[23~", 0x8500},
    {rxvt, "\x1b[23$", 0x8700},  // Shift+F11
    {rxvt, "\x1b[23^", 0x8900},  // Ctrl+F11
    {rxvt, "\x1b[24@", 0x8A00},  // Ctrl+Shift+F12: Ctrl wins
    {rxvt, "\x1b[25~", 0x5600},  // Shift+F3
    {rxvt, "\x1b[25^", 0x6000},  // Ctrl+Shift+F3
    {rxvt, "\x1b[34~", 0x5D00},  // Shift+F10
    {rxvt, "\x1b\x1b[11~", 0x6800},  // Alt+F1
    {rxvt, "\x1b[Z", 0x0F00},
    {rxvt, "\x1bOM", 0xE00D},
    {rxvt, "\x7f", 0x0E08},
};

// Every key the bytes give, as the reader takes them: whole keys as they
// come, then what is left forced, as after the wait for a sequence's rest.
std::vector<uint16_t> decoded(const char* terminal, const std::vector<std::string>& pieces) {
    host::KeyDecoder* const decoder = host::new_key_decoder(terminal);
    EXPECT_NE(decoder, nullptr) << terminal;
    std::vector<uint16_t> words;
    uint16_t word;
    for (const std::string& piece : pieces) {
        host::push_key_bytes(*decoder, piece.data(), piece.size());
        while (host::next_key_word(*decoder, false, word)) words.push_back(word);
    }
    while (host::next_key_word(*decoder, true, word)) words.push_back(word);
    EXPECT_FALSE(host::key_bytes_held(*decoder));
    host::delete_key_decoder(decoder);
    return words;
}

std::string printable(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) shown += c == '\x1b' ? std::string("ESC") : c < ' ' ? "^" + std::string(1, char(c + '@')) : std::string(1, c);
    return shown;
}

TEST(KeyDecoding, TerminalSequencesGiveTheirBiosWords) {
    for (const Sequence& s : sequences)
        EXPECT_EQ(decoded(s.terminal, {s.bytes}), std::vector<uint16_t>{s.word}) << s.terminal << " " << printable(s.bytes);
}

TEST(KeyDecoding, SequencesSplitOrRunTogetherGiveEachKeyOnce) {
    struct Case {
        const char* terminal;
        std::vector<std::string> pieces;
        std::vector<uint16_t> words;
    };
    const Case cases[] = {
        {rxvt, {"\x1b[", "7$"}, {0x47E0}},
        {rxvt, {"a\x1b[ab\x1bOd\x1b[7$c"}, {0x1E61, 0x48E0, 0x3062, 0x73E0, 0x47E0, 0x2E63}},
        {xterm, {"\x1b[1;", "5A\x1b"}, {0x8DE0, 0x011B}},  // the lone ESC last, once the wait is over
        {xterm, {"\x1b[13;5u\x1b[Ax"}, {0x1C0A, 0x48E0, 0x2D78}},
        {linux_console, {"\x1b[[", "B\x1b[25~"}, {0x3C00, 0x5600}},
        // Sequences no key sends are nothing; the keys around them stay.
        {xterm, {"a\x1b[1,Ab"}, {0x1E61, 0x48E0, 0x3062}},
        {rxvt, {"\x1b[99~x"}, {0x2D78}},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.terminal, c.pieces), c.words) << c.terminal << " " << printable(c.pieces[0]);
}

TEST(KeyDecoding, ASequenceThatNeverEndsHoldsNoKeyBack) {
    // Longer than the decoder and libtermkey hold: read as the reader reads, in pieces as room allows.
    host::KeyDecoder* const decoder = host::new_key_decoder(xterm);
    const std::string endless = "\x1b[" + std::string(2000, '1') + "a";
    uint16_t word = 0, last = 0;
    for (size_t at = 0; at < endless.size();) {
        const size_t piece = std::min(endless.size() - at, host::key_decoder_room(*decoder));
        host::push_key_bytes(*decoder, endless.data() + at, piece);
        at += piece;
        while (host::next_key_word(*decoder, false, word)) last = word;
        if (host::key_decoder_room(*decoder) == 0 && host::next_key_word(*decoder, true, word)) last = word;
    }
    while (host::next_key_word(*decoder, true, word)) last = word;
    EXPECT_EQ(last, 0x1E61) << "the key after it";
    EXPECT_FALSE(host::key_bytes_held(*decoder));
    host::delete_key_decoder(decoder);
}

TEST(KeyDecoding, AnswerToACursorPositionQueryIsNoKey) {
    host::KeyDecoder* const decoder = host::new_key_decoder(xterm);
    host::expect_position_report(*decoder);
    const std::string typed = "a\x1b[1", rest = "2;40Rb";
    int row = 0, column = 0;
    host::push_key_bytes(*decoder, typed.data(), typed.size());
    EXPECT_FALSE(host::take_position_report(*decoder, row, column)) << "not whole yet";
    host::push_key_bytes(*decoder, rest.data(), rest.size());
    ASSERT_TRUE(host::take_position_report(*decoder, row, column));
    EXPECT_EQ(row, 12);
    EXPECT_EQ(column, 40);
    std::vector<uint16_t> words;
    uint16_t word;
    while (host::next_key_word(*decoder, true, word)) words.push_back(word);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x1E61, 0x3062})) << "the keys typed around it stay";
    // An answer that comes after the wait for it is dropped among the keys.
    host::expect_position_report(*decoder);
    const std::string late = "\x1b[7;1Rc";
    host::push_key_bytes(*decoder, late.data(), late.size());
    words.clear();
    while (host::next_key_word(*decoder, true, word)) words.push_back(word);
    EXPECT_EQ(words, std::vector<uint16_t>{0x2E63});
    host::delete_key_decoder(decoder);
}

TEST(KeyDecoding, WithoutTerminfoTheAnsiSequencesStill) {
    for (const char* term : {static_cast<const char*>(nullptr), "", "no-such-terminal"})
        EXPECT_EQ(decoded(term, {"\x1b[A\x1bOPq"}), (std::vector<uint16_t>{0x48E0, 0x3B00, 0x1071})) << (term ? term : "none");
}

TEST(KeyDecoding, KeysNoUsKeyboardHasAreNotTyped) {
    TermKeyKey key = {};
    key.type = TERMKEY_TYPE_UNICODE;
    key.code.codepoint = 0xE9;  // é
    uint16_t word;
    EXPECT_FALSE(host::bios_word_for_key(key, word));
    key.type = TERMKEY_TYPE_MOUSE;
    EXPECT_FALSE(host::bios_word_for_key(key, word));
    EXPECT_EQ(decoded(xterm, {"\xc3\xa9"}), std::vector<uint16_t>{});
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
