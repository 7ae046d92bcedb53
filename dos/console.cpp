// The command tail and its words, standard output, console input and the end of a run.
#include "../common/services.h"
#include "calls.h"
#include "command_words.h"
#include "start.h"

namespace {

char tail[127];
int tail_length = 0;
dos_words::Words words;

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

uint8_t console_input(uint8_t function) {
    dos_calls::Registers r;
    r.ax = uint16_t(function << 8);
    dos_calls::call_dos(r);
    return uint8_t(r.ax);
}

}  // namespace

void dos_start::take_command_tail() {
    // PSP:80h holds the length, then the characters, ended by a carriage return.
    const char* psp_tail = reinterpret_cast<const char*>(0x81);
    const int length = *reinterpret_cast<const uint8_t*>(0x80);
    while (tail_length < length && tail_length < int(sizeof tail) && psp_tail[tail_length] != '\r') {
        tail[tail_length] = psp_tail[tail_length];
        ++tail_length;
    }
    words = dos_words::split({tail, tail_length});
}

namespace dos {

int command_word_count() { return words.count; }

Text command_word(int n) { return {tail + words.start[n - 1], words.length[n - 1]}; }

Text command_tail() { return {tail, tail_length}; }

bool help_options_taken() { return false; }

void write_standard_output(Text bytes) {
    for (int i = 0; i < bytes.length && !output_failed; ++i) {
        if (output_length == int(sizeof output)) write_pending();
        output[output_length++] = bytes[i];
    }
}

void flush_standard_output() { write_pending(); }

bool standard_output_failed() { return output_failed; }

Text line_end() { return "\r\n"; }

void write_refusal(Text line) {
    write_standard_output(line);
    write_standard_output(line_end());
}

bool ends_directory_part(char c) { return c == '\\' || c == ':'; }

void terminate(int exit_code) {
    write_pending();
    dos_calls::Registers r;
    r.ax = uint16_t(0x4C00 | uint8_t(exit_code));
    dos_calls::call_dos(r);
    __builtin_unreachable();
}

uint8_t read_char_unchecked() { return console_input(0x07); }
uint8_t read_char_checked() { return console_input(0x08); }
bool char_waiting() { return console_input(0x0B) != 0; }
bool wait_for_next_pass() { return true; }

}  // namespace dos
