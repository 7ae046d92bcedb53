// KELVO's format texts: "$" codes replaced by pieces of the time and a date.
// The input is the format text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../kelvo/format_text.h"
#include "scratch_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratch_drive_c();
    const Text format(reinterpret_cast<const char*>(data), int(size > 4096 ? 4096 : size));
    has_replacement_code(format);
    const ShortText<80> result = substitute(format, "91/04/05");
    if (result.length > 80) std::abort();
    return 0;
}
