// Get and set interrupt vector (35h, 25h) on the emulated PC's vector table.
#include "../../common/services.h"
#include "../machine/machine_state.h"

namespace dos {

FarPointer get_interrupt_vector(uint8_t number) {
    const pc::Vector vector = pc::read_vector(host::machine_state().vectors, number);
    return {vector.offset, vector.segment};
}

void set_interrupt_vector(uint8_t number, FarPointer handler) {
    pc::write_vector(host::machine_state().vectors, number, {handler.offset, handler.segment});
}

}  // namespace dos
