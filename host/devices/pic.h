// The master 8259 interrupt controller: of its registers the emulated PC
// has the one the programs use, the interrupt mask (OCW1) at port 21h.
#pragma once

#include <cstdint>

namespace pc {

struct Pic {
    uint8_t mask;  // bit n set: IRQn masked
};

constexpr uint16_t pic_mask_port = 0x21;
constexpr uint8_t irq3_bit = 0x08;  // COM2 and COM4
constexpr uint8_t irq4_bit = 0x10;  // COM1 and COM3

// As the BIOS leaves it: the timer, keyboard and cascade lines (IRQ0-2)
// open, IRQ3-7 masked, which is also what DOSBox reads at start.
inline void power_on(Pic& pic) { pic.mask = 0xF8; }

inline uint8_t read_mask(const Pic& pic) { return pic.mask; }
inline void write_mask(Pic& pic, uint8_t value) { pic.mask = value; }

}  // namespace pc
