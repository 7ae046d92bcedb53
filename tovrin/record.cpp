#include "record.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "../common/text_file.h"

namespace {

// The first word of a line, then the rest of the line skipped. The figures
// are written in decimal; "$" (hexadecimal to the number reader) is garbage
// here. A number missing at the end of the file reads as 0.
bool read_figure(TextFile& file, int64_t& figure) {
    const ShortText<32> word = read_word<32>(file);
    skip_line(file);
    figure = 0;
    return word.empty() || (find_text(word, "$") < 0 && read_byte_count(word, figure));
}

// a - b, wrapped around in the width of the platform's figures, as the figures themselves are.
int64_t difference(int64_t a, int64_t b) {
    if (dos::figure_bits() == 32) return int32_t(uint32_t(a) - uint32_t(b));
    return int64_t(uint64_t(a) - uint64_t(b));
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
    TextFile file;
    if (!open_text_file(record_file(drive), file)) return record;
    if (!read_figure(file, record.disk)) {
        record.disk = -1;
    } else if (!read_figure(file, record.memory)) {
        record.memory = -1;
    }
    close_text_file(file);
    return record;
}

void write_free_space_record(char drive, FreeSpaceRecord record) {
    ShortText<44> lines = decimal_text(record.disk);
    lines.append("\r\n");
    lines.append(decimal_text(record.memory));
    lines.append("\r\n");
    write_text_file(record_file(drive), lines);
}

Text bytes_of(Kind kind) { return kind == Kind::disk ? Text(" disk bytes") : Text(" memory bytes"); }

void report_change(Kind kind, int64_t previous, int64_t current) {
    if (previous < 0) return;
    write_out(decimal_text(previous));
    write_out(bytes_of(kind));
    write_out_line(" were available.");
    const bool used = previous > current;
    write_out(decimal_text(used ? difference(previous, current) : difference(current, previous)));
    write_out(bytes_of(kind));
    write_out_line(used ? Text(" newly used.") : Text(" newly freed."));
}
