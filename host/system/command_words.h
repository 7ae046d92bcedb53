// The command line of a host run: the shell has already split and unquoted
// it, so each argument is one word (it may hold blanks, as file names do).
// The programs upper-case their words as DOS does; host names keep their
// case, so a name is looked up first as the user typed it.
#pragma once

#include <string>
#include <vector>

#include "../../common/text.h"

namespace host {

// The argument words, each trimmed of codes 20h and below at both ends (an
// empty one is no word), and the tail they make, joined with one blank.
void set_command_tail(int argc, char** argv);
const std::vector<std::string>& command_words();
const std::string& command_tail_text();

// The path with its letters in the case of the argument word it came from:
// a whole word, or a word within it after the drive the program put before
// it ("X:"). Unchanged when it came from no word.
std::string as_typed(Text path);

}  // namespace host
