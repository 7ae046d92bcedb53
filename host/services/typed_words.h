// The case of letters in the names a program hands over. The programs
// upper-case their words as DOS does; host names keep their case, so a name
// is looked up first as the user typed it.
#pragma once

#include <string>

#include "../../common/text.h"

namespace host {

// The path with its letters in the case of the argument word it came from:
// a whole word, or a word within it after the drive the program put before
// it ("X:"). Unchanged when it came from no word.
std::string as_typed(Text path);

}  // namespace host
