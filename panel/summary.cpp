// batkit alone: a readable summary of the whole emulated PC.
#include <cstdio>
#include <string>

#include "../common/services.h"
#include "../host/system/civil_time.h"
#include "../host/machine/machine.h"
#include "../host/machine/machine_state.h"
#include "../host/machine/uart_wiring.h"
#include "panel.h"

namespace panel {
namespace {

// Seconds as "yyyy-mm-dd hh:mm:ss". The days and the seconds within the day are split first, then
// the latter into the time: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so
// 01:02:05.
std::string civil_text(int64_t seconds) {
    int64_t year;
    int month, day;
    host::civil_from_days(host::day_of(seconds), year, month, day);
    const int64_t second = host::second_of_day(seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(year), month, day,
                  int(second / 3600), int(second / 60 % 60), int(second % 60));
    return text;
}

void show_drives(const host::MachineConfig& config) {
    std::printf("Drives:\n");
    for (int drive = 0; drive < 26; ++drive)
        if (config.drive_root[drive])
            std::printf("  %c: %s%s\n", 'A' + drive, config.drive_root[drive]->c_str(),
                        config.drive_read_only[drive] ? " (read-only)" : "");
    std::printf("Current drive:  %c:\n", 'A' + config.current_drive);
}

void show_clock(const pc::Clock& clock) {
    // The time shown comes from the DOS services, as a program would get it; the clock's own state
    // only tells where that time started.
    const dos::Date date = dos::get_date();
    const dos::Time time = dos::get_time();
    const int64_t now = host::civil_seconds(date.year, date.month, date.day, time.hour, time.minute, time.second);
    std::string source = "host time";
    // A given start time has a meaning only once the clock has started, so both are tested; a
    // clock not yet started is shown as host time.
    if (pc::clock_started(clock) && clock.power_on_kind == pc::power_on_given)
        source = "started at power_on " + civil_text(pc::quad_at(clock.power_on_seconds));
    else if (pc::clock_started(clock))
        source = "started from host time";
    std::printf("Clock:          %s (%s)\n", civil_text(now).c_str(), source.c_str());
}

void show_serial(const pc::DataArea& area, const pc::SerialHardware& serial) {
    std::printf("COM table:     ");
    // Each port's base address is a word, so COM1 is read at the start of the table and COM2 two
    // bytes on. This is the table in the data area; the cards below are listed from the hardware,
    // and the two need not agree.
    for (int port = 0; port < pc::serial_port_slots; ++port)
        std::printf(" COM%d=%s", port + 1, hex(pc::read_word(area, uint16_t(pc::bda::serial_ports + 2 * port)), 4).c_str());
    std::printf("\n");
    bool any = false;
    for (const pc::SerialCard& card : serial.cards) {
        if (!card.present) continue;
        // A wired UART whose device cannot be had is absent for the programs' runs: why, instead of registers.
        const std::string* path = host::serial_device_path(pc::card_base(card));
        // A null path means that the UART is not wired, so there is no device to be absent. An
        // empty text means that nothing is wrong, and the registers are shown.
        const std::string absence = path ? host::device_absence(*path) : "";
        const std::string shown = absence.empty() ? uart_register_line(card.uart) + (path ? " wired to " + *path : "")
                                                  : "absent: " + absence;
        // Only the first card listed gets the heading; later ones get 16 blanks, its width, to
        // line up. `any` turns true at the first card present, not the first in the array.
        std::printf("%s%s %-5s %s\n", any ? "                " : "UARTs:          ", hex(pc::card_base(card), 3).c_str(),
                    uart_type_name(card.uart).c_str(), shown.c_str());
        any = true;
    }
    if (!any) std::printf("UARTs:          none\n");
}

const char* on_off(uint8_t flags, uint8_t bit) { return flags & bit ? "on" : "off"; }

}  // namespace

int summary_command(const Words& words) {
    static const Help help = {"batkit", "Shows a summary of the whole emulated PC.\n"};
    if (shows_help(words, help)) return exit_done;
    // Both are references to the one loaded machine, which this command only reads.
    const host::MachineConfig& config = host::machine_config();
    const host::MachineState& state = host::machine_state();
    std::printf("Machine:        %s\n", config.directory.c_str());
    show_drives(config);
    show_clock(state.clock);
    show_serial(state.bda, state.serial);
    const uint8_t mask = pc::read_mask(state.pic);
    std::printf("Interrupt mask: %s (IRQ3 %s, IRQ4 %s)\n", hex(mask, 2).c_str(),
                mask & pc::irq3_bit ? "masked" : "open", mask & pc::irq4_bit ? "masked" : "open");
    const uint8_t flags = pc::read_byte(state.bda, pc::bda::keyboard_flags);
    std::printf("Locks:          Caps Lock %s, Num Lock %s, Scroll Lock %s, Insert %s\n",
                on_off(flags, pc::bda::caps_lock), on_off(flags, pc::bda::num_lock),
                on_off(flags, pc::bda::scroll_lock), on_off(flags, pc::bda::insert_on));
    // The row is in the high byte, the column in the low one: 0x0C05 is row 12, column 5, both
    // counted from 0.
    const uint16_t position = pc::read_word(state.bda, pc::bda::cursor_positions);
    std::printf("Cursor:         row %d, column %d, shape %s\n", position >> 8, position & 0xFF,
                hex(pc::read_word(state.bda, pc::bda::cursor_end_line), 4).c_str());
    std::printf("Video mode:     %s\n", hex(pc::read_byte(state.bda, pc::bda::video_mode), 2).c_str());
    return exit_done;
}

}  // namespace panel
