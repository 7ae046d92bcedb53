// Caps Lock and Num Lock of a Linux virtual console following the BIOS
// keyboard flags (0040:0017 bits 6 and 5), when the run's terminal is one.
#pragma once

#include <cstdint>

namespace host {

// A virtual console's device number: tty0 (the current one) to tty63.
bool is_virtual_console(unsigned major, unsigned minor);

// KDSKBLED's argument: the console's flags as KDGKBLED gave them (Scroll
// Lock and the default flags kept) with Caps Lock and Num Lock as the BIOS
// flags have them.
unsigned long console_lock_flags(uint8_t console_flags, uint8_t bios_flags);

// Sets the console's locks from the BIOS flags; nothing where the terminal
// is no virtual console (no console ioctl is tried there).
void follow_lock_keys(uint8_t bios_flags);

}  // namespace host
