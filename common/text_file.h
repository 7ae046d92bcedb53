// Reading DOS text files a piece at a time, without a heap: lines end with
// CR LF (LF alone is taken too), and a read error counts as the end of the file.
#pragma once

#include "services.h"

// The state files' records are a few dozen bytes; what lies beyond this is
// no record, and a huge file (a sparse one of a terabyte) must not cost a run
// hours of reading, so it counts as the end of the file.
constexpr int32_t longest_text_file = 4096;

struct TextFile {
    dos::File file;
    char buffer[64];
    int count = 0;
    int next = 0;
    int32_t taken = 0;  // bytes read from the file so far
};

bool open_text_file(Text path, TextFile& file);
void close_text_file(TextFile& file);

// The next character, or -1 at the end of the file.
int read_char(TextFile& file);

// The characters up to the line end, without it, cut to `Max`; the rest of a
// longer line is skipped. Empty at the end of the file.
template <int Max>
ShortText<Max> read_line(TextFile& file) {
    ShortText<Max> line;
    bool carriage_return = false;
    for (int c = read_char(file); c >= 0 && c != '\n'; c = read_char(file)) {
        if (carriage_return) line.append('\r');
        carriage_return = c == '\r';
        if (!carriage_return) line.append(char(c));
    }
    return line;
}

// The next run of characters above 20h, cut to `Max` (the rest of a longer
// run is skipped), after skipping blanks, control characters and line ends.
// Empty at the end of the file.
template <int Max>
ShortText<Max> read_word(TextFile& file) {
    ShortText<Max> word;
    int c = read_char(file);
    while (c >= 0 && c <= 0x20) c = read_char(file);
    for (; c > 0x20; c = read_char(file)) word.append(char(c));
    if (c == '\n') --file.next;  // the line end stays for skip_line
    return word;
}

// Everything up to and including the next line end.
void skip_line(TextFile& file);

// Creates the file anew (or empties it) with this content; failures are ignored.
void write_text_file(Text path, Text content);
