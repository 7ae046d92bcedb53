/*
 * Carries a register set through a software interrupt and back, and builds the DOS calls that take
 * a path on top of that.
 */
#include "calls.h"

#include "../common/services.h"

namespace dos_calls {

// INT holds its number inside the instruction, so the number has to be a template argument.
template <uint8_t Number>
void call_interrupt(Registers& r) {
    uint32_t ax = r.ax, bx = r.bx, cx = r.cx, dx = r.dx, si = r.si, di = r.di;
    bool carry;
    // Some video BIOSes do not keep BP, which the compiler may be using.
    __asm__ volatile("pushl %%ebp\n\t"
                     "int %[number]\n\t"
                     "popl %%ebp"
                     : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di), "=@ccc"(carry)
                     : [number] "i"(Number)
                     : "memory");
    r = {uint16_t(ax), uint16_t(bx), uint16_t(cx), uint16_t(dx), uint16_t(si), uint16_t(di), carry};
}

// The template's body is visible only here, so an interrupt number used elsewhere needs its own
// line.
template void call_interrupt<0x10>(Registers&);
template void call_interrupt<0x16>(Registers&);
template void call_interrupt<0x21>(Registers&);
template void call_interrupt<0x2F>(Registers&);

int call_dos_with_path(Registers& r, Text path) {
    const ZeroEnded name(path);
    if (!name.fits) return dos::error_path_not_found;
    r.dx = offset_of(name.chars);
    call_dos(r);
    return r.carry ? r.ax : dos::no_error;
}

}  // namespace dos_calls
