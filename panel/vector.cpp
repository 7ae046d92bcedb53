// batkit vector NN [SSSS:OOOO]: one interrupt vector.
#include <cstdio>

#include "../host/machine/machine_state.h"
#include "panel.h"

namespace panel {

int vector_command(const Words& words) {
    static const Help help = {"batkit vector NN [SSSS:OOOO]",
                              "Shows interrupt vector NN as segment:offset, or sets it.\n"};
    if (shows_help(words, help)) return exit_done;
    uint32_t number, segment, offset;
    if (words.size() > 2) return usage_error(help, "too many arguments");
    // Two digits cover 00 to FF, all 256 vectors, so the cast to uint8_t loses nothing.
    if (words.empty() || !read_hex(words[0], 2, number))
        return usage_error(help, "the vector number is one or two hex digits");
    pc::VectorTable& table = host::machine_state().vectors;
    if (words.size() == 1) {
        const pc::Vector vector = pc::read_vector(table, uint8_t(number));
        std::printf("%s:%s\n", hex(vector.segment, 4).c_str(), hex(vector.offset, 4).c_str());
        return exit_done;
    }
    const std::string& pointer = words[1];
    const size_t colon = pointer.find(':');
    // Each half takes one to four digits, so "F:0" is valid and ":0" is not. The split is at the
    // first colon; a second one lands in the offset and is refused there as no digit.
    if (colon == std::string::npos || !read_hex(pointer.substr(0, colon), 4, segment) ||
        !read_hex(pointer.substr(colon + 1), 4, offset))
        return usage_error(help, "a vector is SSSS:OOOO, each up to four hex digits");
    // The offset comes first here, the reverse of the typed order. Both are 16-bit numbers, so
    // swapping them would compile and store a wrong address.
    pc::write_vector(table, uint8_t(number), {uint16_t(offset), uint16_t(segment)});
    return exit_done;
}

}  // namespace panel
