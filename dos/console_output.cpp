// Standard output, the refusal and the end of a run.
#include "../common/services.h"
#include "calls.h"

namespace {

// Standard output is gathered here and handed to DOS in pieces.
char output[512];
int output_length = 0;
bool output_failed = false;

// The buffer is emptied before DOS is called, so that a break handler that
// runs inside the call does not write the same bytes again.
void write_pending() {
    const int length = output_length;
    output_length = 0;
    if (output_failed || length == 0) return;
    dos_calls::Registers r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = uint16_t(length);
    r.dx = dos_calls::offset_of(output);
    dos_calls::call_dos(r);
    // A short count is a full disk under redirection.
    output_failed = r.carry || r.ax != r.cx;
}

}  // namespace

namespace dos {

void write_standard_output(Text bytes) {
    for (int i = 0; i < bytes.length && !output_failed; ++i) {
        if (output_length == int(sizeof output)) write_pending();
        output[output_length++] = bytes[i];
    }
}

void flush_standard_output() { write_pending(); }

bool standard_output_failed() { return output_failed; }

Text line_end() { return "\r\n"; }

void write_echoed_word(Text word) { write_standard_output(word); }

void write_refusal(Text line) {
    write_standard_output(line);
    write_standard_output(line_end());
}

bool output_rewrites_in_place() { return true; }

bool ends_directory_part(char c) { return c == '\\' || c == ':'; }

void terminate(int exit_code) {
    write_pending();
    dos_calls::Registers r;
    r.ax = uint16_t(0x4C00 | uint8_t(exit_code));
    dos_calls::call_dos(r);
    __builtin_unreachable();
}

}  // namespace dos
