// The key sequences a terminal's terminfo entry describes (read through
// unibilium), as the keys libtermkey reports: its key capabilities, the
// standard ones and the extended ones (kUP, kUP5, kDC6 ...: a modifier
// digit after the key's name, 2 Shift to 8 Ctrl+Alt+Shift, as in xterm's
// parameter; none is Shift). Function keys keep the terminal's own
// numbering: above F12, xterm's F13 to F24 are the shifted F1 to F12, F25 to
// F36 with Ctrl and so on; a terminal that numbers them as the VT220 does
// (its F13 is CSI 25 ~: rxvt, the Linux console) sends the shifted F3 to F10
// as F13 to F20, and in rxvt a final $, ^ or @ in place of ~ adds Shift,
// Ctrl or both to any of those keys.
#pragma once

#include <termkey.h>

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct KeySequence {
    std::string bytes;
    TermKeyKey key;
};

// The terminal's key sequences, the first one of each byte string only; none
// for a terminal that terminfo does not know.
std::vector<KeySequence> terminfo_key_sequences(const char* term);

// How bytes a terminal sent begin: with the longest of the sequences that
// they hold whole, if any; and whether they are the start of a longer one.
struct SequenceMatch {
    const KeySequence* whole = nullptr;
    bool longer_possible = false;
};
SequenceMatch match_key_sequence(const std::vector<KeySequence>& sequences, std::string_view bytes);

}  // namespace host
