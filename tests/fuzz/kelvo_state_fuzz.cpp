// The reader of \KELVO.$$$. The input is the file's content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../kelvo/calendar.h"
#include "../../kelvo/set_date.h"
#include "scratch_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put_drive_c_file("KELVO.$$$", data, size);
    ShortText<8> stored_date = Text("01-01-80"), stored_time = Text("00:00:00");
    read_state_file(stored_date, stored_time);
    // Nothing is compared here: whatever date comes out goes straight into the serial conversion
    // with the same time of day, and only a crash, a sanitizer report or a hang fails the input.
    for (Text now : {Text("07:30:00"), Text("00:30:00"), Text("23:59:59")}) {
        const ShortText<8> restored = date_to_restore(stored_date, stored_time, now);
        date_to_serial(restored, now);
    }
    return 0;
}
