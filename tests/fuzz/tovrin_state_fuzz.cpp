// The reader of \TOVRIN.$$$ and the change report. The input is the file's content.
#include <cstddef>
#include <cstdint>

#include "../../tovrin/record.h"
#include "scratch_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_drive_c_file("TOVRIN.$$$", data, size);
    const FreeSpaceRecord record = read_free_space_record(root_of_current_drive);
    report_change(Kind::disk, record.disk, 1457664);
    report_change(Kind::memory, record.memory, record.disk);
    return 0;
}
