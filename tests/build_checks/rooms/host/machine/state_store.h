// Two headers of one room that include each other: the include check names the loop.
#include "state_reader.h"
