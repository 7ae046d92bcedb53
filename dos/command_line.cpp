// The command tail and its words.
#include "../common/services.h"
#include "command_words.h"
#include "start.h"

namespace {

char tail[127];
int tail_length = 0;
dos_words::Words words;

}  // namespace

void dos_start::take_command_tail() {
    // PSP:80h holds the length, then the characters, ended by a carriage return.
    const char* psp_tail = reinterpret_cast<const char*>(0x81);
    const int length = *reinterpret_cast<const uint8_t*>(0x80);
    while (tail_length < length && tail_length < int(sizeof tail) && psp_tail[tail_length] != '\r') {
        tail[tail_length] = psp_tail[tail_length];
        ++tail_length;
    }
    words = dos_words::split({tail, tail_length});
}

namespace dos {

int command_word_count() { return words.count; }

Text command_word(int n) { return {tail + words.start[n - 1], words.length[n - 1]}; }

Text command_tail() { return {tail, tail_length}; }

bool help_options_taken() { return false; }

Text package_version() { return {}; }

}  // namespace dos
