// The table of devices, and above it, device by device, what wires each one
// in: what of machine.ini it is handed at power-on, and what answers for it
// on the bus.
#include "device_table.h"

#include <cstddef>

#include "machine_config.h"
#include "machine_ini_sections.h"
#include "uart_wiring.h"

namespace host {
namespace {

constexpr uint8_t empty_bus = 0xFF;

// The clock: started at its first use in a run (services/clock.cpp), from [clock] power_on.
void power_on_clock(MachineState& state, const MachineConfig&) { pc::power_on(state.clock); }

// The BIOS data area; its serial table lists the UARTs of [serial].
void power_on_data_area(MachineState& state, const MachineConfig& config) { pc::power_on(state.bda, config.uarts); }

// A type-ahead buffer whose indexes make no sense starts empty.
void empty_damaged_keyboard(MachineState& state, const MachineConfig&) {
    if (pc::keyboard_damaged(state.bda)) pc::empty_keyboard(state.bda);
}

void power_on_vectors(MachineState& state, const MachineConfig&) { pc::power_on(state.vectors); }

// The screen, in [screen] mode.
void power_on_video(MachineState& state, const MachineConfig& config) {
    pc::power_on(state.video, state.bda, config.screen_mode);
}

// A screen whose cursor lies off it, or that was powered on in another mode
// than machine.ini now gives, starts again from power-on.
void power_on_changed_video(MachineState& state, const MachineConfig& config) {
    if (pc::video_damaged(state.bda) || state.video.power_on_mode != config.screen_mode) power_on_video(state, config);
}

// The UARTs of [serial].
void power_on_serial(MachineState& state, const MachineConfig& config) {
    pc::power_on(state.serial, config.uarts.data(), int(config.uarts.size()));
}

// A UART added to machine.ini, removed or changed in type: the serial
// hardware and the BIOS's table of it start again from power-on.
void power_on_changed_serial(MachineState& state, const MachineConfig& config) {
    if (pc::configured_as(state.serial, config.uarts.data(), int(config.uarts.size()))) return;
    power_on_serial(state, config);
    pc::list_serial_ports(state.bda, config.uarts);
}

// The UART whose registers hold `port`, with its far end (null when nothing
// is wired to it); null when no UART answers there: none at that address, or
// one wired to a device that does not answer.
pc::Uart* uart_on_bus(MachineState& state, uint16_t port, uint16_t& offset, pc::FarEnd*& far_end) {
    pc::Uart* uart = pc::uart_at_port(state.serial, port, offset);
    if (!uart) return nullptr;
    const uint16_t base = uint16_t(port - offset);
    const std::string* path = serial_device_path(base);
    far_end = path ? wired_device(base, *path, *uart) : nullptr;
    return path && !far_end ? nullptr : uart;
}

bool read_serial_port(MachineState& state, uint16_t port, uint8_t& value) {
    uint16_t offset;
    pc::FarEnd* far_end;
    pc::Uart* uart = uart_on_bus(state, port, offset, far_end);
    if (uart) value = pc::read_uart(*uart, offset, far_end);
    return uart;
}

bool write_serial_port(MachineState& state, uint16_t port, uint8_t value) {
    uint16_t offset;
    pc::FarEnd* far_end;
    pc::Uart* uart = uart_on_bus(state, port, offset, far_end);
    if (uart) pc::write_uart(*uart, offset, value, far_end);
    return uart;
}

void power_on_pic(MachineState& state, const MachineConfig&) { pc::power_on(state.pic); }

bool read_pic_port(MachineState& state, uint16_t port, uint8_t& value) {
    if (port != pc::pic_mask_port) return false;
    value = pc::read_mask(state.pic);
    return true;
}

bool write_pic_port(MachineState& state, uint16_t port, uint8_t value) {
    if (port != pc::pic_mask_port) return false;
    pc::write_mask(state.pic, value);
    return true;
}

static_assert(alignof(MachineState) == 1, "the devices' layouts are bytes");

constexpr Device table[] = {
    {.tag = {'C', 'L', 'O', 'K'}, .version = 1, .offset = offsetof(MachineState, clock), .size = sizeof(pc::Clock),
     .power_on = power_on_clock,
     .ini_section = "CLOCK", .read_ini_entry = read_clock_entry},
    {.tag = {'B', 'D', 'A', ' '}, .version = 1, .offset = offsetof(MachineState, bda), .size = sizeof(pc::DataArea),
     .power_on = power_on_data_area, .power_on_if_changed = empty_damaged_keyboard},
    {.tag = {'V', 'E', 'C', 'T'}, .version = 1, .offset = offsetof(MachineState, vectors),
     .size = sizeof(pc::VectorTable),
     .power_on = power_on_vectors},
    {.tag = {'V', 'I', 'D', 'E'}, .version = 2, .offset = offsetof(MachineState, video), .size = sizeof(pc::Video),
     .power_on = power_on_video, .power_on_if_changed = power_on_changed_video,
     .ini_section = "SCREEN", .read_ini_entry = read_screen_entry},
    {.tag = {'U', 'A', 'R', 'T'}, .version = 1, .offset = offsetof(MachineState, serial),
     .size = sizeof(pc::SerialHardware),
     .power_on = power_on_serial, .power_on_if_changed = power_on_changed_serial,
     .read_port = read_serial_port, .write_port = write_serial_port,
     .ini_section = "SERIAL", .read_ini_entry = read_serial_entry},
    {.tag = {'P', 'I', 'C', ' '}, .version = 1, .offset = offsetof(MachineState, pic), .size = sizeof(pc::Pic),
     .power_on = power_on_pic,
     .read_port = read_pic_port, .write_port = write_pic_port},
};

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
