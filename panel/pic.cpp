// batkit pic [hh]: the master interrupt controller's mask register.
#include <cstdio>

#include "../host/machine/machine_state.h"
#include "panel.h"

namespace panel {

int pic_command(const Words& words) {
    static const Help help = {"batkit pic [hh]",
                              "Shows the interrupt controller's mask register (port 21h; bit n set masks\n"
                              "IRQn), or sets it to hh.\n"};
    if (shows_help(words, help)) return exit_done;
    pc::Pic& pic = host::machine_state().pic;
    if (words.empty()) {
        std::printf("%s\n", hex(pc::read_mask(pic), 2).c_str());
        return exit_done;
    }
    uint32_t mask;
    if (words.size() > 1) return usage_error(help, "too many arguments");
    // At most two digits, so the mask fits the 8-bit register. The value replaces the whole mask
    // rather than adding to it: "18" sets bits 3 and 4, masking IRQ3 and IRQ4 and opening the
    // other six.
    if (!read_hex(words[0], 2, mask)) return usage_error(help, "the mask is one or two hex digits");
    // Reached only with a valid mask; a refused one changes nothing.
    pc::write_mask(pic, uint8_t(mask));
    return exit_done;
}

}  // namespace panel
