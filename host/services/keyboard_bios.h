// The keyboard of the emulated PC.
#pragma once

#include <cstdint>

namespace host {

// INT 16h 05h: puts a word into the type-ahead buffer; false when it is full.
bool type_ahead(uint16_t word);

}  // namespace host
