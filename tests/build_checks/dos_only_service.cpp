// Program code calling a service that only the DOS backend defines (below,
// dos_only_backend.cpp): the seam check of the host build names it.
#include "../../common/services.h"

namespace bios {
uint8_t printer_status();
}

uint8_t printer_and_date() { return uint8_t(bios::printer_status() + dos::get_date().day); }
