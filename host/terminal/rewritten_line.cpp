#include "rewritten_line.h"

namespace host {

bool fits_terminal_line(RewrittenLine& line, uint8_t byte, int columns) {
    if (byte == '\r' || byte == '\n') {
        line = {byte == '\r', 0, false};
        return true;
    }
    if (!line.rewriting) return true;
    // A UTF-8 character's later bytes go where its first went.
    if ((byte & 0xC0) == 0x80) return !line.cut;
    line.cut = line.column >= columns - 1;
    if (!line.cut) ++line.column;
    return !line.cut;
}

}  // namespace host
