// The text screen drawn on a terminal: code page 437 glyphs as UTF-8,
// attributes as SGR colours (bit 7 a bright background, as on a display set
// for bright backgrounds rather than blinking), the cursor's position, and
// its shape as DECSCUSR or hidden with DECTCEM. A terminal smaller than the
// screen shows the top left part that fits.
#pragma once

#include <string>

#include "../devices/video.h"

namespace pc {

struct TerminalSize {
    int rows;
    int columns;
};

// A screen as it stands: video memory and the data area that holds its
// mode, cursor and shape.
struct Picture {
    Video video;
    DataArea area;
};

// The bytes that bring a terminal that shows `shown` to show `now`: only
// changed cells, a colour code only where the attribute changes and a cursor
// move only where a run of changed cells breaks. Without `shown` every cell
// is drawn.
std::string screen_update(const Picture* shown, const Picture& now, TerminalSize size);

// SGR parameters of an attribute: "3f;4b", bright colours as 9f and 10b.
std::string colour_parameters(uint8_t attribute);

// DECSCUSR's shape for the cursor's scan lines: 2 block, 4 underline, 6 bar;
// 0 for a hidden cursor.
int cursor_style(uint8_t start_line, uint8_t end_line);

}  // namespace pc
