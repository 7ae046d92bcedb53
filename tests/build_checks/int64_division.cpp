// Program code that divides two 64-bit numbers: on a 16-bit target the
// compiler calls a libgcc routine for it, which the freestanding check names.
#include "../../common/text.h"

int64_t quotient(int64_t dividend, int64_t divisor) { return dividend / divisor; }
