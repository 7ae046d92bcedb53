// PARVEN's recall of \PARVEN.$$$ on the emulated PC: any content (the file's
// bytes) is put back or refused, then saved again and each port's status
// letters read, without a fault.
#include <cstddef>
#include <cstdint>

#include "../../parven/port_setup.h"
#include "../../parven/port_status.h"
#include "scratch_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_drive_c_file("PARVEN.$$$", data, size);
    recall_port_configuration();
    save_port_configuration();
    for (int port = 1; port <= 4; ++port) port_status_letters(port);
    return 0;
}
