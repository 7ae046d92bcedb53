// A UART's far end wired to a real serial device ([serial] 2F8 = 16550
// /dev/ttyUSB0): the UART model stays as it is, and around each register
// access the device's live state is brought in (received bytes, modem lines,
// error counters, the output queue) or the register's meaning sent out
// (rate and frame by termios, DTR and RTS, a break, a transmitted byte).
#pragma once

#include <cstdint>
#include <string>

#include "../devices/uart.h"

namespace pc {

enum class FarEnd : uint8_t {
    lines_only,  // nothing wired: the far end's lines are what the front panel set
    device,      // a device that answered when first used in this run
    absent,      // a device that cannot be opened or does not answer: no UART there for the run
};

// The device machine.ini's [serial] wires to the UART at `base`; null for none.
const std::string* device_path(uint16_t base);

// Why the device at `path` cannot be the far end ("/dev/ttyUSB0 cannot be
// opened (No such file or directory)"), tried in a child process so that a
// device that hangs costs one bounded wait; empty when it answers.
std::string device_absence(const std::string& path);

// What is at the far end of the UART at `base`. A device is opened at first
// use in a run (without becoming the controlling terminal, without
// blocking, its answer awaited at most a bounded time) and then set as the
// UART's registers say; one that is absent is said so on standard error.
FarEnd far_end(uint16_t base, const Uart& uart);

// Before a register of a wired UART is read: what that register shows of the device.
void take_from_device(uint16_t base, Uart& uart, uint16_t offset);
// After a register of a wired UART was written (LCR as it was before the write
// given): the device follows.
void give_to_device(uint16_t base, const Uart& uart, uint16_t offset, uint8_t value, uint8_t line_control_before);

// The rate a divisor of the UART's 1.8432 MHz clock gives; 0 for divisor 0.
uint32_t divisor_rate(uint16_t divisor);

// Forgets every device opened, closing them (for tests that start a new run).
void forget_wired_devices();

}  // namespace pc
