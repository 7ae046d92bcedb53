// Any bytes from a terminal decode to BIOS words or to nothing, any key name
// is taken or refused, and any screen draws within the terminal: none of them
// crash or hang.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "../../host/terminal/key_decoder.h"
#include "../../panel/key_names.h"
#include "../../host/terminal/terminal_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The terminal's bytes as the key reader hands them on, for a terminal of
    // xterm's kind or of rxvt's.
    host::KeyDecoder* const decoder = host::new_key_decoder(size > 0 && data[0] & 1 ? "rxvt-unicode-256color" : "xterm");
    if (size > 1 && data[1] & 1) host::expect_position_report(*decoder);
    // Keys come out as the reader takes them: as soon as they are whole, and
    // forced (a partial sequence for itself) when the decoder is full or the input ends.
    uint16_t word;
    int row, column;
    for (size_t at = 0; at < size;) {
        const size_t piece = std::min(size - at, host::key_decoder_room(*decoder));
        host::push_key_bytes(*decoder, reinterpret_cast<const char*>(data) + at, piece);
        at += piece;
        host::take_position_report(*decoder, row, column);
        while (host::next_key_word(*decoder, false, word)) {
        }
        if (host::key_decoder_room(*decoder) == 0) host::next_key_word(*decoder, true, word);
    }
    while (host::next_key_word(*decoder, true, word)) {
    }
    host::delete_key_decoder(decoder);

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
