// batkit video [MODE]: shows or sets the emulated PC's video mode.
#include <iomanip>

#include "screen_commands.h"

namespace panel {

int video_command(const Words& words, pc::Video& video, std::ostream& out, std::ostream& err) {
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        out << "usage: batkit video [MODE]\n"
               "Shows the video mode, or sets it (hexadecimal: 3 colour text, 7 monochrome text, others\n"
               "graphics); setting a mode clears the screen, as INT 10h function 00h does.\n";
        return 0;
    }
    if (words.empty()) {
        out << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int(video.mode) << '\n';
        return 0;
    }
    const std::string& mode = words[0];
    if (words.size() > 1 || mode.empty() || mode.size() > 2 ||
        mode.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        err << "usage: batkit video [MODE]   (MODE: a hexadecimal byte)\n";
        return 2;
    }
    pc::video_set_mode(video, uint8_t(std::stoi(mode, nullptr, 16)));
    return 0;
}

}  // namespace panel
