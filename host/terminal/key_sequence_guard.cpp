/*
 * Filters bytes in place through a small state machine that follows escape sequences. The state
 * lives in the caller's guard, so a sequence split between calls is judged as one.
 */
#include "key_sequence_guard.h"

#include <cstdint>

namespace host {
namespace {

constexpr uint8_t escape = 0x1B;

// Whether the byte goes on to the decoder.
bool keep(KeySequenceGuard& guard, uint8_t byte) {
    if (byte >= 0x80) return false;
    switch (guard.state) {
        case KeySequenceGuard::outside:
            if (byte == escape) guard.state = KeySequenceGuard::after_escape;
            return true;
        case KeySequenceGuard::after_escape:
            // A second ESC starts the wait afresh, so ESC ESC [ still enters a CSI sequence.
            guard.state = byte == '['      ? KeySequenceGuard::in_csi
                          : byte == escape ? KeySequenceGuard::after_escape
                                           : KeySequenceGuard::outside;
            guard.csi_parameters = false;
            return true;
        case KeySequenceGuard::in_csi:
            // The state stays as it is, so ESC [ 1 , A goes on as ESC [ 1 A.
            if ((byte >= 0x20 && byte <= 0x2F) || (byte >= '<' && byte <= '?')) return false;
            if (byte == 'M' && !guard.csi_parameters) return false;
            // As libtermkey reads it, only a final byte (40h to 7Fh) ends the sequence.
            if (byte >= 0x40)
                guard.state = KeySequenceGuard::outside;
            else
                guard.csi_parameters = true;
            return true;
    }
    return true;
}

}  // namespace

size_t guard_key_bytes(KeySequenceGuard& guard, char* bytes, size_t count) {
    // Never ahead of the read position, so no unread byte is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (keep(guard, uint8_t(bytes[i]))) bytes[kept++] = bytes[i];
    return kept;
}

}  // namespace host
