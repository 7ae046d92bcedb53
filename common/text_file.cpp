/*
 * Reads a text file byte by byte through the buffer in TextFile, and writes a small one whole,
 * ignoring failures.
 */
#include "text_file.h"

bool open_text_file(Text path, TextFile& file) {
    file = {};
    return dos::open_file(path, file.file) == dos::no_error;
}

void close_text_file(TextFile& file) { dos::close_file(file.file); }

int read_char(TextFile& file) {
    if (file.next == file.count) {
        file.next = 0;
        // Checked only before a refill, so the total can pass the limit by less than one buffer.
        if (file.taken >= longest_text_file ||
            dos::read_file(file.file, file.buffer, int(sizeof file.buffer), file.count) != dos::no_error)
            file.count = 0;
        file.taken += file.count;
        if (file.count <= 0) {
            file.count = 0;
            return -1;
        }
    }
    // Unsigned, so that byte FFh comes back as 255 and not as the -1 that marks the end.
    return uint8_t(file.buffer[file.next++]);
}

void skip_line(TextFile& file) {
    for (int c = read_char(file); c >= 0 && c != '\n'; c = read_char(file)) {
    }
}

void write_text_file(Text path, Text content) {
    dos::File file;
    if (dos::create_file(path, file) != dos::no_error) return;
    dos::write_file(file, content);
    dos::close_file(file);
}
