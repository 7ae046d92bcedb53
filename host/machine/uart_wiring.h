// A UART's far end wired to a real serial device ([serial] 2F8 = 16550
// /dev/ttyUSB0): the device as the UART's FarEnd (uart.h). Before a register
// read it gives what the register asks of the line (received bytes, modem
// lines, error and transition counters, the output queue); after a write it
// takes what the write changed (rate and frame by termios, DTR and RTS, a
// break, a transmitted byte).
#pragma once

#include <cstdint>
#include <string>

#include "../devices/uart.h"

namespace host {

// Why the device at `path` cannot be the far end ("/dev/ttyUSB0 cannot be
// opened (No such file or directory)"), tried in a child process so that a
// device that hangs costs one bounded wait; empty when it answers.
std::string device_absence(const std::string& path);

// The device at `path` as the far end of the UART at `base`. It is opened at
// first use in a run (without becoming the controlling terminal, without
// blocking, its answer awaited at most a bounded time) and then set as the
// UART's registers say. Null, for the rest of the run, when it cannot be
// opened or does not answer; that is said once, on standard error.
pc::FarEnd* wired_device(uint16_t base, const std::string& path, const pc::Uart& uart);

// Whether the device wired to the UART that may hold `port` has yet to be
// asked in this run; and asking it (device_absence), so that its child
// process comes before the run takes the PC, not while it holds it.
bool wired_device_unasked(uint16_t port);
void ask_wired_device(uint16_t port);

// Closes every device opened, as the end of a run does.
void forget_wired_devices();

}  // namespace host
