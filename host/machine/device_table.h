// The emulated PC's devices: their bytes, one member each of MachineState,
// and the table that says of each device, in one entry, where its bytes go in
// the state file, how it powers on, which ports it answers on the bus and
// which section of machine.ini configures it. Each device's entry and its
// wiring stand in a file of their own, <device>_device.h; device_table.cpp
// lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "../devices/bda.h"
#include "../devices/clock.h"
#include "../devices/keyboard.h"
#include "../devices/pic.h"
#include "../devices/serial_cards.h"
#include "../devices/vectors.h"
#include "../devices/video.h"

namespace host {

// One member per device, each a fixed layout of bytes, each with its entry
// in the table (device_table.cpp; the build fails when one has none).
struct MachineState {
    pc::Clock clock;
    pc::DataArea bda;
    pc::VectorTable vectors;
    pc::Pic pic;
    pc::SerialHardware serial;
    pc::Video video;
};

struct MachineConfig;
struct IniEntry;

struct Device {
    // Its section of the state file: a tag, the layout's version, its bytes in MachineState.
    char tag[4];
    uint16_t version;
    uint16_t offset;
    uint16_t size;

    void (*power_on)(MachineState& state, const MachineConfig& config);
    // When the state read no longer fits (machine.ini changed the hardware,
    // or bytes that make no sense): that part powered on again. Null: it always fits.
    void (*power_on_if_changed)(MachineState& state, const MachineConfig& config) = nullptr;

    // The bus: whether the device answers at `port`, and then its register's
    // value or its write. Null: no ports.
    bool (*read_port)(MachineState& state, uint16_t port, uint8_t& value) = nullptr;
    bool (*write_port)(MachineState& state, uint16_t port, uint8_t value) = nullptr;

    // Its section of machine.ini, upper-case, and the reader of one of its
    // entries (machine_ini_sections.h). Null: none.
    const char* ini_section = nullptr;
    std::string (*read_ini_entry)(const IniEntry& entry, MachineConfig& config) = nullptr;
};

// Every device, in the order the state file holds them and they power on.
std::span<const Device> devices();

// Every device as at power-on.
void power_on(MachineState& state);
// Each device whose part of the state no longer fits machine.ini, or makes no sense, at power-on.
void power_on_changed_hardware(MachineState& state);

// The bus: the port answered by the device that has it; a port no device
// answers reads FFh and ignores writes, as an empty ISA bus does.
uint8_t read_port(MachineState& state, uint16_t port);
void write_port(MachineState& state, uint16_t port, uint8_t value);

}  // namespace host
