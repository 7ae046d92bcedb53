// A service the DOS backend alone defines.
#include "../../common/text.h"

namespace bios {
uint8_t printer_status() { return 0x90; }
}  // namespace bios
