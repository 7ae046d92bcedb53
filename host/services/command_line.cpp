// The command line's services over the run's argument words (system/command_words.h).
#include "../../common/services.h"
#include "../system/command_words.h"

namespace dos {

int command_word_count() { return int(host::command_words().size()); }

Text command_word(int n) {
    const std::string& word = host::command_words()[size_t(n - 1)];
    return {word.data(), int(word.size())};
}

Text command_tail() { return {host::command_tail_text().data(), int(host::command_tail_text().size())}; }

bool help_options_taken() { return true; }

Text package_version() { return "batkit " BATKIT_VERSION; }

}  // namespace dos
