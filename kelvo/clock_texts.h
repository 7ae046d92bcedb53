// Texts of the system date and time, read afresh at each call.
#pragma once

#include "../common/text.h"

ShortText<8> today_text();   // yy/mm/dd
ShortText<7> time12_text();  // hh:mmam or hh:mmpm, hh from 01 to 12
ShortText<8> time24_text();  // hh:mm:ss
