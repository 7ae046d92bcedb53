// Any bytes from a terminal decode to BIOS words or to nothing, any key name
// is taken or refused, and any screen draws within the terminal: none of them
// crash or hang.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "../../host/terminal/bytes_to_keys.h"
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

    // A screen of any bytes, drawn on terminals of any size, with and without cursor addressing.
    host::Picture found;
    pc::power_on(found.area);
    pc::power_on(found.video, found.area);
    host::Picture now = found;
    if (size > 0) std::memcpy(&now, data, size < sizeof now ? size : sizeof now);
    const host::TerminalTraits terminal = {size > 0 ? data[0] % 40 + 1 : 25, size > 1 ? data[1] % 120 + 1 : 80,
                                         size > 2 && (data[2] & 1), size > 2 && (data[2] & 2)};
    host::TerminalView view = host::view_of(found);
    for (int pass = 0; pass < 3; ++pass) {
        host::ScreenChanges changes;
        for (size_t i = 3; i + 1 < size && i < 64; i += 2)
            host::note_window_scrolled(changes, now.area, data[i] % 30, data[i + 1] % 90, data[i] / 8, data[i + 1] / 2,
                                     data[i] % 27 - 1);
        if (pass == 1) host::note_screen_taken(changes);
        const auto at = host::needs_terminal_cursor(view, changes, terminal)
                            ? std::optional<host::TerminalPosition>({size > 3 ? data[3] % 50 : 0, 0})
                            : std::nullopt;
        host::screen_update(view, now, changes, terminal, at, pass == 2);
        host::leaving_bytes(view);
        host::returning_bytes(view);
    }
    return 0;
}
