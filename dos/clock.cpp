// The DOS clock: get date, get time, set date.
#include "../common/services.h"
#include "calls.h"

namespace dos {
namespace {

// DOS refuses what is no date of 1980 to 2099; DOSBox takes any day up to 31
// in any month, so the check is made here for both.
bool is_dos_date(Date date) {
    constexpr uint8_t month_length[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1980 || date.year > 2099 || date.month < 1 || date.month > 12 || date.day < 1) return false;
    if (date.month == 2 && date.year % 4 != 0) return date.day <= 28;
    return date.day <= month_length[date.month - 1];
}

}  // namespace

Date get_date() {
    dos_calls::Registers r;
    r.ax = 0x2A00;
    dos_calls::call_dos(r);
    return {int16_t(r.cx), uint8_t(r.dx >> 8), uint8_t(r.dx)};
}

Time get_time() {
    dos_calls::Registers r;
    r.ax = 0x2C00;
    dos_calls::call_dos(r);
    return {uint8_t(r.cx >> 8), uint8_t(r.cx), uint8_t(r.dx >> 8), uint8_t(r.dx)};
}

bool set_date(Date date) {
    if (!is_dos_date(date)) return false;
    dos_calls::Registers r;
    r.ax = 0x2B00;
    r.cx = uint16_t(date.year);
    r.dx = uint16_t(date.month << 8 | date.day);
    dos_calls::call_dos(r);
    return uint8_t(r.ax) == 0;
}

// Gives the rest of this time slice away under a multitasker (Windows, OS/2,
// DOSEMU); plain DOS ignores the call and the clock is simply polled again.
void idle_until_next_tenth() {
    dos_calls::Registers r;
    r.ax = 0x1680;
    dos_calls::call_interrupt<0x2F>(r);
}

}  // namespace dos
