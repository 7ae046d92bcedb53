// Code page 437, the PC's character set, as UTF-8 for a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

std::string glyph_utf8(uint8_t character);

}  // namespace pc
