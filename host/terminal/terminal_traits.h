// What the screen drawing knows of the terminal it draws on.
#pragma once

#include "terminal_drawing.h"

namespace host {

// Its size (24 by 80 when it does not tell); whether it has cursor
// addressing (terminfo's cup for TERM; a terminal terminfo does not know is
// taken for an ANSI one, which has); whether the locale's character set is
// UTF-8.
host::TerminalTraits terminal_traits(int descriptor);

// Whether a character set's name (nl_langinfo's CODESET, or the part of a
// locale's name after the dot) is UTF-8's.
bool names_utf8(const char* codeset);

}  // namespace host
