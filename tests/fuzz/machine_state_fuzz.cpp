// The state file's decoder on any bytes: what it takes is a state that
// encodes and decodes to itself, and a state it calls newer it leaves as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../host/machine/state_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > host::max_state_file_bytes) size = host::max_state_file_bytes;
    host::MachineState fresh, state;
    std::memset(&fresh, 0, sizeof fresh);
    state = fresh;
    if (host::decode_state(data, size, state) == host::StateVersion::newer &&
        std::memcmp(&state, &fresh, sizeof state) != 0)
        std::abort();

    const std::string bytes = host::encode_state(state);
    host::MachineState again = fresh;
    host::decode_state(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again);
    if (std::memcmp(&again, &state, sizeof state) != 0) std::abort();
    return 0;
}
