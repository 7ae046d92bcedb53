// batkit bda OFFSET [hh]: one byte of the BIOS data area.
#include <cstdio>

#include "../host/machine/machine_state.h"
#include "panel.h"

namespace panel {

int bda_command(const Words& words) {
    static const Help help = {"batkit bda OFFSET [hh]",
                              "Shows the byte of the BIOS data area at 0040:OFFSET (00 to FF), or sets it\n"
                              "to hh.\n"};
    if (shows_help(words, help)) return exit_done;
    uint32_t offset, value;
    if (words.size() > 2) return usage_error(help, "too many arguments");
    // At most two digits keep the offset within 00 to FF, so the narrowing to uint16_t below loses
    // nothing.
    if (words.empty() || !read_hex(words[0], 2, offset))
        return usage_error(help, "the offset is one or two hex digits");
    pc::DataArea& area = host::machine_state().bda;
    if (words.size() == 1) {
        std::printf("%s\n", hex(pc::read_byte(area, uint16_t(offset)), 2).c_str());
        return exit_done;
    }
    // The value is read in full before the write, so a malformed one leaves the byte as it was.
    // Two digits at most also make it fit uint8_t: "1F" is stored as 0x1F, "11F" is refused.
    if (!read_hex(words[1], 2, value)) return usage_error(help, "the value is one or two hex digits");
    pc::write_byte(area, uint16_t(offset), uint8_t(value));
    return exit_done;
}

}  // namespace panel
