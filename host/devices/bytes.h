// Little-endian words in the byte layouts of the device models, as the PC
// keeps them in memory.
#pragma once

#include <cstdint>

namespace pc {

inline uint16_t word_at(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

inline void put_word(uint8_t* bytes, uint16_t value) {
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

inline int64_t quad_at(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return int64_t(value);
}

inline void put_quad(uint8_t* bytes, int64_t value) {
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
}

}  // namespace pc
