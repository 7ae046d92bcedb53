// batkit screen [--attributes | --raw]: what is on the emulated text screen.
#include <cstdio>
#include <string>

#include "../host/machine/machine_state.h"
#include "../host/terminal/cp437.h"
#include "panel.h"

namespace panel {

int screen_command(const Words& words) {
    static const Help help = {
        "batkit screen [--attributes | --raw]",
        "Shows the emulated PC's text screen: its 25 rows as text (code page 437 glyphs in UTF-8,\n"
        "trailing blanks removed); with --attributes each cell's attribute as two hex digits,\n"
        "blank-separated; with --raw the 4000 bytes of video memory, character and attribute per cell.\n"};
    if (shows_help(words, help)) return exit_done;
    const std::string how = words.empty() ? "" : words[0];
    if (words.size() > 1) return usage_error(help, "too many arguments");
    // An unknown option is refused before anything is printed, so standard output never holds half
    // a screen.
    if (how != "" && how != "--attributes" && how != "--raw")
        return usage_error(help, "unknown option \"" + how + "\"");
    const pc::Video& video = host::machine_state().video;
    const pc::DataArea& area = host::machine_state().bda;
    if (how == "--raw") {
        // The array goes out as it lies in memory, with no line ends and whatever the number of
        // columns.
        std::fwrite(video.cells, 1, sizeof video.cells, stdout);
        return exit_done;
    }
    const int columns = pc::video_columns(area);
    for (int row = 0; row < pc::video_rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            // The low byte is the character and the high byte its attribute: 0x0741 is an "A" with
            // attribute 07.
            const uint16_t cell = pc::video_cell(video, area, row, column);
            if (how.empty()) {
                line += host::glyph_utf8(uint8_t(cell));
            } else {
                if (column > 0) line += ' ';
                line += hex(cell >> 8, 2);
            }
        }
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased. The search goes by bytes, which is sound in UTF-8: no byte of a longer
        // sequence equals a blank.
        if (how.empty()) line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
    return exit_done;
}

}  // namespace panel
