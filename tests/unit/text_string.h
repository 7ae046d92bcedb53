// A program's text as a std::string, for the tests' comparisons and messages.
#pragma once

#include <string>

#include "../../common/text.h"

inline std::string str(Text text) { return std::string(text.chars, text.length); }
