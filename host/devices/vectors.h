// The interrupt vector table at 0000:0000: 256 far pointers, each an offset
// word and then a segment word.
#pragma once

#include <cstdint>

namespace pc {

struct VectorTable {
    uint8_t bytes[256 * 4];
};

struct Vector {
    uint16_t offset;
    uint16_t segment;
};

// The vectors as an AT-class BIOS leaves them before DOS starts: the
// hardware interrupts (08h-0Fh for IRQ0-7, 70h-77h for IRQ8-15) and the
// BIOS services point at their handlers in the ROM at F000h, at the
// classic IBM entry points; the other exception and IRQ vectors at the
// ROM's IRET (F000:FF53); vectors 1Fh and 20h-FFh (DOS's and the
// programs') are 0000:0000, nothing installed.
void power_on(VectorTable& table);

Vector read_vector(const VectorTable& table, uint8_t number);
void write_vector(VectorTable& table, uint8_t number, Vector vector);

}  // namespace pc
