// Software interrupts from C++: the registers a service takes and returns,
// and DOS path arguments as the zero-ended strings DOS reads.
#pragma once

#include "../common/text.h"

namespace dos_calls {

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;  // set by DOS when a service fails; ax then holds the error code
};

// Raises software interrupt Number (21h DOS, 10h video, 16h keyboard, 2Fh
// multiplex) with the registers given and returns what the handler left in them.
template <uint8_t Number>
void call_interrupt(Registers& registers);

inline void call_dos(Registers& registers) { call_interrupt<0x21>(registers); }

// Everything is in the program's one segment, so a near pointer is the offset
// that DS:DX, DS:SI and the like take.
inline uint16_t offset_of(const void* pointer) { return uint16_t(uintptr_t(pointer)); }

// A path as DOS reads it: the characters and a zero byte. `fits` is false
// for a path too long for any DOS service, which is then refused rather than cut.
struct ZeroEnded {
    char chars[128];
    bool fits;

    explicit ZeroEnded(Text path) : fits(path.length < int(sizeof chars)) {
        const int length = fits ? path.length : 0;
        for (int i = 0; i < length; ++i) chars[i] = path[i];
        chars[length] = 0;
    }
};

// Raises a DOS service that takes a path in DS:DX, with the other registers
// as given; its error code (0 on success), and the registers DOS returned.
int call_dos_with_path(Registers& registers, Text path);

}  // namespace dos_calls
