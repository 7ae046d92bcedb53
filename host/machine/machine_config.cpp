#include "machine_config.h"

#include <utility>

namespace host {
namespace {

MachineConfig config;

}  // namespace

const MachineConfig& machine_config() { return config; }

void set_machine_config(MachineConfig given) { config = std::move(given); }

const std::string* serial_device_path(uint16_t base) {
    for (const SerialDevice& device : config.serial_devices)
        if (device.base == base) return &device.path;
    return nullptr;
}

}  // namespace host
