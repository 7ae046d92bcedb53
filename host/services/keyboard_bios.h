// The keyboard of the emulated PC.
#pragma once

#include <cstdint>

namespace host {

// INT 16h 05h: puts a word into the type-ahead buffer; false when it is full.
bool type_ahead(uint16_t word);

// DOS console input held back (the second half of an extended key, a byte
// read ahead) is dropped, as the end of the run drops it.
void forget_held_console_input();

}  // namespace host
