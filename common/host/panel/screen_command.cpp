// batkit screen [--attributes | --raw]: what is on the emulated text screen.
#include <iomanip>

#include "../pc/cp437.h"
#include "screen_commands.h"

namespace panel {

int screen_command(const Words& words, const pc::Video& video, std::ostream& out, std::ostream& err) {
    const std::string how = words.empty() ? "" : words[0];
    if (words.size() > 1 || (how != "" && how != "--attributes" && how != "--raw" && how != "--help" && how != "-h")) {
        err << "usage: batkit screen [--attributes | --raw]\n";
        return 2;
    }
    if (how == "--help" || how == "-h") {
        out << "usage: batkit screen [--attributes | --raw]\n"
               "Shows the emulated PC's text screen: its 25 rows as text (code page 437 glyphs in UTF-8,\n"
               "trailing blanks removed), with --attributes each cell's attribute as two hexadecimal\n"
               "digits, with --raw the 4000 bytes of video memory (character and attribute per cell).\n";
        return 0;
    }
    if (how == "--raw") {
        out.write(reinterpret_cast<const char*>(video.cells), sizeof video.cells);
        return 0;
    }
    const int columns = pc::video_columns(video);
    for (int row = 0; row < pc::video_rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            const uint16_t cell = pc::video_cell(video, row, column);
            if (how == "--attributes") {
                static const char digits[] = "0123456789ABCDEF";
                if (column > 0) line += ' ';
                line += digits[cell >> 12];
                line += digits[cell >> 8 & 15];
            } else {
                line += pc::glyph_utf8(uint8_t(cell));
            }
        }
        if (how.empty()) line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    return 0;
}

}  // namespace panel
