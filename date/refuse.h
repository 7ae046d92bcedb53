// KELVO's way of refusing a request: one line on standard output, exit code 1.
#pragma once

#include "../common/text.h"

[[noreturn]] void refuse(Text line);
