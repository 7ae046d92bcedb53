// The digits of ZOLMA's hexadecimal texts, the high four bits first.
#pragma once

#include "../common/text.h"

constexpr Text hex_digits = "0123456789ABCDEF";
