// Code page 437, the PC's character set, for a terminal: as UTF-8, or as
// the nearest ASCII character for a terminal of another character set.
#pragma once

#include <cstdint>
#include <string>

namespace host {

std::string glyph_utf8(uint8_t character);
char glyph_ascii(uint8_t character);

}  // namespace host
