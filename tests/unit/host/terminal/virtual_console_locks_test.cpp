/*
 * Checks which device numbers count as Linux virtual consoles and how a BIOS keyboard flag byte
 * turns into the console's lock flags.
 */
#include <gtest/gtest.h>

#include <linux/kd.h>

#include "../../../../host/terminal/virtual_console_locks.h"

namespace {

TEST(ConsoleLocks, OnlyVirtualConsolesAreChosen) {
    struct Device {
        unsigned major, minor;
        bool console;
    };
    const Device devices[] = {
        {4, 0, true},      // tty0, the current console
        {4, 1, true},      // tty1
        {4, 63, true},     // tty63
        {4, 64, false},    // ttyS0
        {5, 0, false},     // /dev/tty itself
        {5, 1, false},     // /dev/console
        {136, 0, false},   // a pseudo-terminal (tmux, ssh, a terminal window)
        {188, 0, false},   // ttyUSB0
    };
    for (const Device& d : devices)
        EXPECT_EQ(host::is_virtual_console(d.major, d.minor), d.console) << d.major << ',' << d.minor;
}

TEST(ConsoleLocks, CapsAndNumFollowTheBiosFlagsScrollLockAndDefaultsStay) {
    EXPECT_EQ(host::console_lock_flags(0x00, 0x40), unsigned(LED_CAP));
    EXPECT_EQ(host::console_lock_flags(0x00, 0x20), unsigned(LED_NUM));
    EXPECT_EQ(host::console_lock_flags(0x07, 0x00), unsigned(LED_SCR)) << "scroll lock is not the BIOS byte's to say";
    // BIOS bit 40h sets caps lock and bit 20h sets num lock. DFh has the first and lacks the
    // second, so LED_NUM (2) is dropped from 22h, LED_CAP (4) is added and the default bit 20h
    // stays.
    EXPECT_EQ(host::console_lock_flags(0x22, 0xDF), 0x20u | LED_CAP)
        << "the default flags stay; the other BIOS bits mean nothing here";
}

}  // namespace
