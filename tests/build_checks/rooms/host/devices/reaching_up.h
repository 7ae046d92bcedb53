// A device model that reads the machine's configuration itself instead of
// being handed what it is wired to: the include check refuses it.
#include "../machine/machine.h"
