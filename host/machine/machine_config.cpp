/*
 * Holds the run's one configuration, which set_machine_config replaces whole and machine_config
 * can load at its first call.
 */
#include "machine_config.h"

#include <utility>

#include "machine.h"

namespace host {
namespace {

MachineConfig config;
bool load_when_needed = false;

}  // namespace

const MachineConfig& machine_config() {
    if (load_when_needed) {
        // Cleared before the load, so that a machine_config() call made during it returns the
        // config instead of loading again.
        load_when_needed = false;
        load_machine_config();
    }
    return config;
}

void load_machine_config_when_needed() { load_when_needed = true; }

void set_machine_config(MachineConfig given) { config = std::move(given); }

const std::string* serial_device_path(uint16_t base) {
    for (const SerialDevice& device : config.serial_devices)
        if (device.base == base) return &device.path;
    return nullptr;
}

}  // namespace host
