#include "vectors.h"

#include "bytes.h"

namespace pc {
namespace {

constexpr uint16_t bios_segment = 0xF000;
constexpr uint16_t bios_iret = 0xFF53;

struct RomEntry {
    uint8_t number;
    uint16_t offset;
};

constexpr RomEntry rom_entries[] = {
    {0x05, 0xFF54},  // print screen
    {0x08, 0xFEA5},  // IRQ0 timer
    {0x09, 0xE987},  // IRQ1 keyboard
    {0x0E, 0xEF57},  // IRQ6 diskette
    {0x10, 0xF065},  // video
    {0x11, 0xF84D},  // equipment list
    {0x12, 0xF841},  // memory size
    {0x13, 0xEC59},  // disk
    {0x14, 0xE739},  // serial
    {0x15, 0xF859},  // system services
    {0x16, 0xE82E},  // keyboard
    {0x17, 0xEFD2},  // printer
    {0x19, 0xE6F2},  // bootstrap
    {0x1A, 0xFE6E},  // time of day
    {0x1D, 0xF0A4},  // video parameter table
    {0x1E, 0xEFC7},  // diskette parameter table
};

}  // namespace

void power_on(VectorTable& table) {
    table = VectorTable{};
    for (int number = 0x00; number <= 0x1E; ++number) write_vector(table, uint8_t(number), {bios_iret, bios_segment});
    for (int number = 0x70; number <= 0x77; ++number) write_vector(table, uint8_t(number), {bios_iret, bios_segment});
    for (const RomEntry& entry : rom_entries) write_vector(table, entry.number, {entry.offset, bios_segment});
}

Vector read_vector(const VectorTable& table, uint8_t number) {
    return {word_at(table.bytes + 4 * number), word_at(table.bytes + 4 * number + 2)};
}

void write_vector(VectorTable& table, uint8_t number, Vector vector) {
    put_word(table.bytes + 4 * number, vector.offset);
    put_word(table.bytes + 4 * number + 2, vector.segment);
}

}  // namespace pc
