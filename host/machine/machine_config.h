// The emulated PC as machine.ini configures it: the run's configuration,
// which load_machine_config (machine.h) reads at start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../devices/serial_cards.h"

namespace host {

// A UART whose far end is a real serial device.
struct SerialDevice {
    uint16_t base;
    std::string path;
};

struct MachineConfig {
    std::string directory;           // the machine directory; empty for a run that uses none
    std::optional<std::string> drive_root[26];  // host directory of each mapped drive
    bool drive_read_only[26] = {};   // write-protected: nothing is written there
    int current_drive = 2;           // 0 = A
    std::optional<int64_t> power_on;  // [clock] power_on, as seconds since 1970 in local time
    uint8_t screen_mode = 3;         // [screen] mode: the video mode at power-on
    // [serial]: the UARTs on the bus, by base address; at most pc::max_serial_cards.
    std::vector<pc::UartSlot> uarts = {{0x3F8, pc::uart_16550}, {0x2F8, pc::uart_16550}};
    std::vector<SerialDevice> serial_devices;  // [serial]'s device paths after the type
};

// Until load_machine_config, every default and no machine directory: the PC
// is its power-on state in memory, never read or written (the help screens).
const MachineConfig& machine_config();
// load_machine_config (machine.h) when the run first needs its PC, so that a
// run that needs none never touches the machine directory.
void load_machine_config_when_needed();
void set_machine_config(MachineConfig config);

// The device machine.ini's [serial] wires to the UART at `base`; null for none.
const std::string* serial_device_path(uint16_t base);

}  // namespace host
