// libtermkey 0.22 reads outside its tables on a CSI sequence that has an
// intermediate byte (20h to 2Fh) or a private marker (< = > ?) before a
// final byte it knows as a key ("ESC [ 1 , A" or "ESC [ ? A" crashes it). No
// key sends such a sequence, so the bytes the key decoder hands to libtermkey
// pass this guard first, which drops:
// - those bytes; the sequence then reads as the key, or as nothing;
// - the M of a CSI M, which libtermkey takes for a mouse report followed by
//   three bytes of its own (the run asks for no mouse reports);
// - every byte from 80h up: the 8-bit CSI 9Bh, and the bytes of characters
//   that no key of a US keyboard types, which would be skipped anyway.
// What is left is sequences that the guard and the library read alike.
#pragma once

#include <cstddef>

namespace host {

struct KeySequenceGuard {
    enum { outside, after_escape, in_csi } state = outside;
    bool csi_parameters = false;  // the CSI sequence has bytes before its final byte
};

// Drops the bytes above, in place, across calls; the number of bytes kept.
size_t guard_key_bytes(KeySequenceGuard& guard, char* bytes, size_t count);

}  // namespace host
