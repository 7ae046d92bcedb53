// The argument words of a DOS command tail: each a longest run of characters
// above 20h, every character of code 20h and below separating words. Split
// once at start-up, so that each word is then had by its number. Kept free of
// any DOS call so that host tests can check it.
#pragma once

#include "../common/text.h"

namespace dos_words {

// DOS hands over at most 127 characters, so there are at most 64 words.
constexpr int most_words = 64;

struct Words {
    uint8_t start[most_words] = {};
    uint8_t length[most_words] = {};
    int count = 0;
};

constexpr bool separates_words(char c) { return uint8_t(c) <= 0x20; }

constexpr Words split(Text tail) {
    Words words;
    for (int i = 0; i < tail.length && i < 255;) {
        if (separates_words(tail[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < tail.length && end < 255 && !separates_words(tail[end])) ++end;
        if (words.count == most_words) break;
        words.start[words.count] = uint8_t(i);
        words.length[words.count] = uint8_t(end - i);
        ++words.count;
        i = end;
    }
    return words;
}

}  // namespace dos_words
