// Any bytes from a terminal decode to BIOS words or to nothing, any key name
// is taken or refused, and any screen draws within the terminal: none of them
// crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../../host/terminal/key_decoding.h"
#include "../../host/terminal/key_sequence_guard.h"
#include "../../panel/key_names.h"
#include "../../host/terminal/terminal_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The terminal's bytes as the key reader hands them on: guarded, then decoded.
    TermKey* const decoder = termkey_new_abstract("xterm", size > 0 && data[0] & 1 ? TERMKEY_FLAG_UTF8 : 0);
    host::KeySequenceGuard guard;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.resize(host::guard_key_bytes(guard, bytes.data(), bytes.size()));
    // Keys come out as the reader takes them: as soon as they are whole, and
    // forced (a partial sequence for itself) when the buffer is full or the input ends.
    uint16_t word;
    const auto take = [&](bool force) {
        TermKeyKey key = {};
        const TermKeyResult result = force ? termkey_getkey_force(decoder, &key) : termkey_getkey(decoder, &key);
        if (result == TERMKEY_RES_KEY) host::bios_word_for_key(key, word);
        return result == TERMKEY_RES_KEY;
    };
    for (size_t at = 0; at < bytes.size();) {
        at += termkey_push_bytes(decoder, bytes.data() + at, bytes.size() - at);
        while (take(false)) {
        }
        if (termkey_get_buffer_remaining(decoder) == 0) take(true);
    }
    while (take(true)) {
    }
    termkey_destroy(decoder);

    panel::key_word(std::string(reinterpret_cast<const char*>(data), size));

    pc::Picture shown, now;
    pc::power_on(shown.area);
    pc::power_on(shown.video, shown.area);
    now = shown;
    if (size > 0) std::memcpy(&now, data, size < sizeof now ? size : sizeof now);
    const int rows = size > 0 ? data[0] % 40 : 25, columns = size > 1 ? data[1] % 120 : 80;
    pc::screen_update(&shown, now, {rows, columns});
    pc::screen_update(nullptr, shown, {rows, columns});
    return 0;
}
