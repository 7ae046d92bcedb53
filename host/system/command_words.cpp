/*
 * Keeps the argument words and their joined tail in file-local state that set_command_tail
 * rebuilds and the other functions read. as_typed compares a path with those words regardless of
 * case and gives back the letters as they were typed.
 */
#include "command_words.h"

#include <algorithm>

namespace host {
namespace {

std::vector<std::string> words;
std::string tail;

// The cast keeps codes from 80h up, negative where char is signed, from counting as blanks.
bool trimmed(char c) { return uint8_t(c) <= 0x20; }

bool same_letter(char a, char b) { return upper_char(a) == upper_char(b); }

}  // namespace

void set_command_tail(int argc, char** argv) {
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

const std::vector<std::string>& command_words() { return words; }

const std::string& command_tail_text() { return tail; }

std::string as_typed(Text path) {
    const std::string given(path.chars, size_t(path.length));
    for (const std::string& word : words)
        if (std::equal(word.begin(), word.end(), given.begin(), given.end(), same_letter)) return word;
    // With the drive skipped, C:NOTES.TXT is found inside the word /f=Notes.txt and comes back as
    // C:Notes.txt.
    const size_t drive = given.size() >= 2 && is_letter(given[0]) && given[1] == ':' ? 2 : 0;
    if (drive == given.size()) return given;
    for (const std::string& word : words) {
        const auto found = std::search(word.begin(), word.end(), given.begin() + drive, given.end(), same_letter);
        if (found != word.end()) return given.substr(0, drive) + std::string(found, found + (given.size() - drive));
    }
    return given;
}

}  // namespace host
