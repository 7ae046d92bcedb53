// ZOLMA's standard output: every call's text has reached standard output
// before it returns, so that it comes before any later screen output.
#pragma once

#include "../common/text.h"

void write_out_now(Text text);
void write_out_line_now(Text text = {});
