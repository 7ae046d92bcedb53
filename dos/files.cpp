// Files by DOS handle: create, open, read, write, close, delete.
#include "../common/services.h"
#include "calls.h"

namespace dos {
namespace {

// Opening and creating both return the handle in AX, where a failure puts the error code; the file
// is therefore changed only on success.
int open_or_create(uint16_t ax, Text path, File& file) {
    dos_calls::Registers r;
    r.ax = ax;  // create: attribute 0 in CX
    const int error = dos_calls::call_dos_with_path(r, path);
    if (error == no_error) file.handle = int16_t(r.ax);
    return error;
}

}  // namespace

int open_file(Text path, File& file) { return open_or_create(0x3D00, path, file); }

// The low byte of AX is the access mode: 0 reads only, 2 reads and writes.
int open_file_read_write(Text path, File& file) { return open_or_create(0x3D02, path, file); }

int create_file(Text path, File& file) { return open_or_create(0x3C00, path, file); }

int read_file(File file, char* buffer, int size, int& count) {
    dos_calls::Registers r;
    r.ax = 0x3F00;
    r.bx = uint16_t(file.handle);
    r.cx = uint16_t(size);
    r.dx = dos_calls::offset_of(buffer);
    dos_calls::call_dos(r);
    // After a failure AX is an error code, not a count. The end of the file is no error: it shows
    // as a count of 0 with no_error.
    count = r.carry ? 0 : r.ax;
    return r.carry ? r.ax : no_error;
}

int write_file(File file, Text bytes) {
    dos_calls::Registers r;
    r.ax = 0x4000;
    r.bx = uint16_t(file.handle);
    // An empty text gives a count of 0, on which DOS cuts or extends the file to its current
    // position.
    r.cx = uint16_t(bytes.length);
    r.dx = dos_calls::offset_of(bytes.chars);
    dos_calls::call_dos(r);
    if (r.carry) return r.ax;
    // DOS reports a full disk as fewer bytes written.
    return r.ax == r.cx ? no_error : error_access_denied;
}

int close_file(File file) {
    dos_calls::Registers r;
    r.ax = 0x3E00;
    r.bx = uint16_t(file.handle);
    dos_calls::call_dos(r);
    return r.carry ? r.ax : no_error;
}

int delete_file(Text path) {
    dos_calls::Registers r;
    r.ax = 0x4100;
    return dos_calls::call_dos_with_path(r, path);
}

}  // namespace dos
