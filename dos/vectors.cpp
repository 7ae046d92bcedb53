// Interrupt vectors: get (35h) and set (25h). Both need a segment register,
// which the general interrupt call leaves alone.
#include "../common/services.h"

namespace dos {

FarPointer get_interrupt_vector(uint8_t number) {
    uint16_t offset, segment;
    __asm__ volatile("pushw %%es\n\t"
                     "int $0x21\n\t"
                     "movw %%es, %%dx\n\t"
                     "popw %%es"
                     : "=b"(offset), "=d"(segment)
                     : "a"(uint16_t(0x3500 | number))
                     : "memory");
    return {offset, segment};
}

void set_interrupt_vector(uint8_t number, FarPointer handler) {
    __asm__ volatile("pushw %%ds\n\t"
                     "movw %%cx, %%ds\n\t"
                     "int $0x21\n\t"
                     "popw %%ds"
                     :
                     : "a"(uint16_t(0x2500 | number)), "c"(handler.segment), "d"(handler.offset)
                     : "memory");
}

}  // namespace dos
