// Drives and directories: reset, current drive, current directory, free
// space; and the memory the program leaves free.
#include "../common/services.h"
#include "calls.h"

namespace dos {

void reset_disk() {
    dos_calls::Registers r;
    r.ax = 0x0D00;
    dos_calls::call_dos(r);
}

int current_drive() {
    dos_calls::Registers r;
    r.ax = 0x1900;
    dos_calls::call_dos(r);
    return uint8_t(r.ax);
}

void select_drive(int drive) {
    dos_calls::Registers r;
    r.ax = 0x0E00;
    r.dx = uint8_t(drive);
    dos_calls::call_dos(r);
}

int get_current_directory(int drive, DirectoryText& directory) {
    char buffer[64];
    dos_calls::Registers r;
    r.ax = 0x4700;
    r.dx = uint8_t(drive);
    r.si = dos_calls::offset_of(buffer);
    dos_calls::call_dos(r);
    directory.clear();
    if (r.carry) return r.ax;
    for (int i = 0; i < int(sizeof buffer) && buffer[i] != 0; ++i) directory.append(buffer[i]);
    return no_error;
}

int change_directory(Text path) {
    dos_calls::Registers r;
    r.ax = 0x3B00;
    return dos_calls::call_dos_with_path(r, path);
}

int figure_bits() { return 32; }

int64_t free_disk_bytes(int drive) {
    dos_calls::Registers r;
    r.ax = 0x3600;
    r.dx = uint8_t(drive);
    dos_calls::call_dos(r);
    if (r.ax == 0xFFFF) return -1;
    // Large FAT16 drives can hold more than the signed 32-bit figure shows.
    const uint64_t bytes = uint64_t(r.ax) * r.bx * r.cx;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(bytes);
}

// The largest block DOS could still give, now that start-up has cut the
// program's own block down to its segment.
int64_t free_memory() {
    dos_calls::Registers r;
    r.ax = 0x4800;
    r.bx = 0xFFFF;  // more than there can be: DOS refuses and tells the largest block
    dos_calls::call_dos(r);
    return int32_t(r.bx) * 16;
}

}  // namespace dos
