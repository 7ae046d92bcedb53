// The state file's decoder on any bytes: what it takes is a state that
// encodes and decodes to itself, and its differences from a fresh state,
// merged onto the fresh state, give it back.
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
    host::decode_state(data, size, state);

    const std::string bytes = host::encode_state(state);
    host::MachineState again = fresh;
    host::decode_state(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again);
    if (std::memcmp(&again, &state, sizeof state) != 0) std::abort();

    host::MachineState merged = fresh;
    host::merge_changes(state, fresh, merged);
    if (std::memcmp(&merged, &state, sizeof state) != 0) std::abort();
    return 0;
}
