// The key-code display: for every key the two bytes that the BIOS keyboard
// service or a DOS console input service returns, until ESC.
#pragma once

#include "../common/text.h"

enum class KeySource { bios, dos_unchecked, dos_checked };  // 16h/00h, 21h/07h, 21h/08h

// One key's line: "30 : 97  (hex 1E : 61)".
ShortText<24> key_line(uint8_t scan, uint8_t character);

// Until ESC; the exit code.
int key_code_display(KeySource source);
