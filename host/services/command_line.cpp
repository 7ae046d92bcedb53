// The command line of a host run: the shell has already split and unquoted
// it, so each argument is one word (it may hold blanks, as file names do).
#include <algorithm>
#include <string>
#include <vector>

#include "../../common/services.h"
#include "start_up.h"
#include "typed_words.h"

namespace {

std::vector<std::string> words;
std::string tail;

bool trimmed(char c) { return uint8_t(c) <= 0x20; }

bool same_letter(char a, char b) { return upper_char(a) == upper_char(b); }

}  // namespace

void host::set_command_tail(int argc, char** argv) {
    words.clear();
    tail.clear();
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        size_t end = word.size();
        while (end > 0 && trimmed(word[end - 1])) --end;
        size_t start = 0;
        while (start < end && trimmed(word[start])) ++start;
        if (start == end) continue;
        words.push_back(word.substr(start, end - start));
        if (!tail.empty()) tail += ' ';
        tail += words.back();
    }
}

std::string host::as_typed(Text path) {
    const std::string given(path.chars, size_t(path.length));
    for (const std::string& word : words)
        if (std::equal(word.begin(), word.end(), given.begin(), given.end(), same_letter)) return word;
    const size_t drive = given.size() >= 2 && is_letter(given[0]) && given[1] == ':' ? 2 : 0;
    if (drive == given.size()) return given;
    for (const std::string& word : words) {
        const auto found = std::search(word.begin(), word.end(), given.begin() + drive, given.end(), same_letter);
        if (found != word.end()) return given.substr(0, drive) + std::string(found, found + (given.size() - drive));
    }
    return given;
}

namespace dos {

int command_word_count() { return int(words.size()); }

Text command_word(int n) {
    const std::string& word = words[size_t(n - 1)];
    return {word.data(), int(word.size())};
}

Text command_tail() { return {tail.data(), int(tail.size())}; }

bool help_options_taken() { return true; }

Text package_version() { return "batkit " BATKIT_VERSION; }

}  // namespace dos
