#include "record.h"

#include "../common/frame.h"
#include "../common/services.h"

namespace {

// A text file read a piece at a time; end of file and read errors look alike.
struct Reader {
    dos::File file;
    char buffer[64];
    int count = 0;
    int next = 0;
};

bool at_end(Reader& reader) {
    if (reader.next < reader.count) return false;
    reader.next = 0;
    if (dos::read_file(reader.file, reader.buffer, int(sizeof reader.buffer), reader.count) != dos::no_error)
        reader.count = 0;
    return reader.count == 0;
}

constexpr bool separates(char c) { return uint8_t(c) <= 0x20; }

// A token of up to 32 characters between separators, then the rest of its
// line skipped. Empty at the end of the file.
ShortText<32> read_line_token(Reader& reader) {
    ShortText<32> token;
    while (!at_end(reader) && separates(reader.buffer[reader.next])) ++reader.next;
    while (!at_end(reader) && !separates(reader.buffer[reader.next])) token.append(reader.buffer[reader.next++]);
    while (!at_end(reader))
        if (reader.buffer[reader.next++] == '\n') break;
    return token;
}

// The figures are written in decimal; "$" (hexadecimal to the number reader) is garbage here.
bool read_figure(Reader& reader, int32_t& figure) {
    const ShortText<32> token = read_line_token(reader);
    figure = 0;
    return token.empty() || (find_text(token, "$") < 0 && read_whole_number(token, figure));
}

}  // namespace

ShortText<13> record_file(char drive) {
    ShortText<13> file;
    if (drive != root_of_current_drive) {
        file.append(drive);
        file.append(':');
    }
    file.append("\\TOVRIN.$$$");
    return file;
}

FreeSpaceRecord read_free_space_record(char drive) {
    FreeSpaceRecord record;
    Reader reader;
    if (dos::open_file(record_file(drive), reader.file) != dos::no_error) return record;
    if (!read_figure(reader, record.disk)) {
        record.disk = -1;
    } else if (!read_figure(reader, record.memory)) {
        record.memory = -1;
    }
    dos::close_file(reader.file);
    return record;
}

void write_free_space_record(char drive, FreeSpaceRecord record) {
    dos::File file;
    if (dos::create_file(record_file(drive), file) != dos::no_error) return;
    const int32_t figures[] = {record.disk, record.memory};
    for (const int32_t figure : figures) {
        ShortText<13> line = decimal_text(figure);
        line.append("\r\n");
        dos::write_file(file, line);
    }
    dos::close_file(file);
}

Text bytes_of(Kind kind) { return kind == Kind::disk ? Text(" disk bytes") : Text(" memory bytes"); }

void report_change(Kind kind, int32_t previous, int32_t current) {
    if (previous < 0) return;
    write_out(decimal_text(previous));
    write_out(bytes_of(kind));
    write_out_line(" were available.");
    // Differences wrap around in 32 bits, as the figures themselves do.
    const bool used = previous > current;
    write_out(decimal_text(int32_t(used ? uint32_t(previous) - uint32_t(current) : uint32_t(current) - uint32_t(previous))));
    write_out(bytes_of(kind));
    write_out_line(used ? Text(" newly used.") : Text(" newly freed."));
}
