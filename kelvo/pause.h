// "KELVO /P [n]": waits n seconds (10 by default) with a countdown on one line.
#pragma once

#include "../common/text.h"

// An empty word stands for no word. The exit code; a refused number ends the run.
int pause_seconds(Text wait_word);
