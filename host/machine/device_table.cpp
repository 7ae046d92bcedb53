// The table of devices: each device's entry, with what wires it in, is in its
// own file; the table lists them, in the order the state file holds them and
// they power on.
#include "device_table.h"

#include "clock_device.h"
#include "data_area_device.h"
#include "machine_config.h"
#include "pic_device.h"
#include "serial_device.h"
#include "vectors_device.h"
#include "video_device.h"

namespace host {
namespace {

constexpr uint8_t empty_bus = 0xFF;

static_assert(alignof(MachineState) == 1, "the devices' layouts are bytes");

constexpr Device table[] = {clock_device, data_area_device, vectors_device, video_device, serial_device, pic_device};

constexpr size_t bytes_in_table() {
    size_t total = 0;
    for (const Device& device : table) total += device.size;
    return total;
}
static_assert(bytes_in_table() == sizeof(MachineState), "every member of MachineState has its entry");

}  // namespace

std::span<const Device> devices() { return table; }

void power_on(MachineState& state) {
    for (const Device& device : table) device.power_on(state, machine_config());
}

void power_on_changed_hardware(MachineState& state) {
    for (const Device& device : table)
        if (device.power_on_if_changed) device.power_on_if_changed(state, machine_config());
}

uint8_t read_port(MachineState& state, uint16_t port) {
    uint8_t value;
    for (const Device& device : table)
        if (device.read_port && device.read_port(state, port, value)) return value;
    return empty_bus;
}

void write_port(MachineState& state, uint16_t port, uint8_t value) {
    for (const Device& device : table)
        if (device.write_port && device.write_port(state, port, value)) return;
}

}  // namespace host
