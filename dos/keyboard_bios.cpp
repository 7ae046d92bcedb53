// Console input through DOS, and the keyboard BIOS (INT 16h).
#include "../common/services.h"
#include "calls.h"

namespace {

uint8_t console_input(uint8_t function) {
    dos_calls::Registers r;
    r.ax = uint16_t(function << 8);
    dos_calls::call_dos(r);
    return uint8_t(r.ax);
}

}  // namespace

namespace dos {

uint8_t read_char_unchecked() { return console_input(0x07); }
uint8_t read_char_checked() { return console_input(0x08); }
bool char_waiting() { return console_input(0x0B) != 0; }
bool wait_for_next_pass() { return true; }

}  // namespace dos

namespace bios {

uint16_t read_key() {
    dos_calls::Registers r;
    r.ax = 0x0000;
    dos_calls::call_interrupt<0x16>(r);
    return r.ax;
}

// INT 16h 01h answers in the zero flag, which call_interrupt does not return.
bool key_waiting() {
    uint16_t ax = 0x0100;
    bool none;
    __asm__ volatile("pushl %%ebp\n\t"
                     "int $0x16\n\t"
                     "popl %%ebp"
                     : "+a"(ax), "=@ccz"(none)
                     :
                     : "memory", "cc");
    return !none;
}

}  // namespace bios
