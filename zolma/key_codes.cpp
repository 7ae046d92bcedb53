/*
 * Reads keys one at a time from the chosen service and writes a line for each until ESC, which
 * gets its line too. The three services answer differently, so each answer is first brought into
 * one record of scan code and character, and the printing loop needs no knowledge of its source.
 */
#include "key_codes.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "output.h"

namespace {

constexpr uint8_t escape = 27;

struct KeyReading {
    uint8_t scan;
    uint8_t character;
    // The byte the service delivered last, which the ESC test looks at: the character, or for an
    // extended key from DOS its scan code.
    uint8_t last_byte;
};

KeyReading read_key_from(KeySource source) {
    if (source == KeySource::bios) {
        const uint16_t word = bios::read_key();
        return {uint8_t(word >> 8), uint8_t(word), uint8_t(word)};
    }
    const uint8_t character = source == KeySource::dos_checked ? dos::read_char_checked() : dos::read_char_unchecked();
    // DOS gives no scan code with an ordinary character, so 0 stands in its place and the line for
    // "a" starts "0 : 97".
    if (character != 0) return {0, character, character};
    // The scan code of an extended key always comes from 07h.
    const uint8_t scan = dos::read_char_unchecked();
    return {scan, 0, scan};
}

void write_header(KeySource source) {
    write_out_now("Press keys to see ");
    write_out_now(source == KeySource::bios ? Text("BIOS") : Text("MSDOS"));
    write_out_line_now(" scan codes.");
    if (source == KeySource::bios) {
        write_out_line_now("BIOS returns keypresses as a high byte");
        write_out_line_now("containing a keyboard scan code,");
        write_out_line_now("and a low byte containing the ASCII code.");
        write_out_line_now("Extended keys return a zero in the low byte.");
    } else {
        write_out_line_now("MSDOS returns keypresses as an ASCII byte.");
        write_out_line_now("Extended keys return a zero, and a subsequent");
        write_out_line_now("call returns the scan code.");
    }
    write_out_line_now("Press  <ESC>  to terminate.");
    write_out_line_now();
}

}  // namespace

// The longest line, "255 : 255  (hex FF : FF)", fills the 24 characters exactly; longer wording
// needs a larger capacity.
ShortText<24> key_line(uint8_t scan, uint8_t character) {
    ShortText<24> line;
    line.append(decimal_text(scan));
    line.append(" : ");
    line.append(decimal_text(character));
    line.append("  (hex ");
    line.append(hex_text<2>(scan));
    line.append(" : ");
    line.append(hex_text<2>(character));
    line.append(")");
    return line;
}

int key_code_display(KeySource source) {
    write_header(source);
    KeyReading key;
    do {
        key = read_key_from(source);
        write_out_line_now(key_line(key.scan, key.character));
    } while (key.last_byte != escape);
    write_out_line_now();
    return exit_done;
}
