// The BIOS data area at 0040:0000.
#include "../common/services.h"

namespace bios {
namespace {

constexpr uint16_t data_area_segment = 0x0040;

}  // namespace

// Memory outside the program's segment is reached through FS, which the
// compiled code never uses.
uint8_t read_data_area(uint16_t offset) {
    uint8_t value;
    __asm__ volatile("movw %w1, %%fs\n\t"
                     "movb %%fs:(%2), %0"
                     : "=q"(value)
                     : "r"(data_area_segment), "r"(uint32_t(offset))
                     : "memory");
    return value;
}

void write_data_area(uint16_t offset, uint8_t value) {
    __asm__ volatile("movw %w0, %%fs\n\t"
                     "movb %2, %%fs:(%1)"
                     :
                     : "r"(data_area_segment), "r"(uint32_t(offset)), "q"(value)
                     : "memory");
}

}  // namespace bios
