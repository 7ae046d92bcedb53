// batkit video [MODE]: shows or sets the emulated PC's video mode.
#include <cstdio>

#include "../host/machine/machine_state.h"
#include "../common/services.h"
#include "panel.h"

namespace panel {
namespace {

// The modes a VGA BIOS sets with INT 10h function 00h.
constexpr uint32_t highest_video_mode = 0x13;

}  // namespace

int video_command(const Words& words) {
    static const Help help = {
        "batkit video [MODE]",
        "Shows the video mode, or sets it (hex, 00 to 13: 3 colour text, 7 monochrome text, others graphics);\n"
        "setting a mode clears the screen, as INT 10h function 00h does.\n"};
    if (shows_help(words, help)) return exit_done;
    if (words.empty()) {
        std::printf("%s\n", hex(pc::video_mode(host::machine_state().bda), 2).c_str());
        return exit_done;
    }
    uint32_t mode;
    if (words.size() > 1) return usage_error(help, "too many arguments");
    if (!read_hex(words[0], 2, mode)) return usage_error(help, "the mode is one or two hex digits");
    if (mode > highest_video_mode) return usage_error(help, "no video mode " + words[0] + " (the modes are 00 to 13)");
    bios::set_video_mode(uint8_t(mode));
    return exit_done;
}

}  // namespace panel
