// The DOS and BIOS services the programs call. Two backends implement this
// header: dos/ (the real services, for .COM programs) and host/
// (the emulated PC, for Linux). Which one is used is decided at link time.
//
// Drive numbers follow DOS: for 19h/0Eh drive 0 is A; for 36h/47h drive 0 is
// the current drive and 1 is A.
#pragma once

#include "text.h"

namespace dos {

// DOS error codes the programs test.
constexpr int no_error = 0;
constexpr int error_file_not_found = 2;
constexpr int error_path_not_found = 3;
constexpr int error_too_many_open_files = 4;
constexpr int error_access_denied = 5;
constexpr int error_invalid_handle = 6;
constexpr int error_invalid_drive = 15;
constexpr int error_write_protected = 19;
constexpr int error_no_more_files = 18;

// Program start and end.
// The argument words, numbered from 1: on DOS the command tail split at every
// character of code 20h and below; on the host one word per argument, less
// such characters at both ends, an argument left empty being no word.
int command_word_count();
Text command_word(int n);                  // 1 to command_word_count()
Text command_tail();                       // PSP:80h; on the host the words joined with one blank
// Whether --help, -h and --version as the only word ask for the help screen
// and the banner (the host, as Linux programs do; not DOS).
bool help_options_taken();
// The package's name and version ("batkit 1.1"), which --version shows below
// the banner; empty where --version is not taken.
Text package_version();
[[noreturn]] void terminate(int exit_code);  // 4Ch, after the output is complete
[[noreturn]] void end_by_break();          // as the Ctrl-C handler ends a run (exit code 255)

// Standard output, handle 1. Failures are ignored; after one, later writes are skipped.
void write_standard_output(Text bytes);
void flush_standard_output();
bool standard_output_failed();             // a write has failed; later ones are skipped
Text line_end();                           // what ends a line on standard output
// A refusal of the command line, one line: on DOS on standard output; on the
// host on standard error, after the standard output written so far.
void write_refusal(Text line);
// A word of the user's (a name, a path) in an outcome line on standard
// output: on DOS as typed; on the host with control bytes shown as \xHH, as
// a refusal shows them.
void write_echoed_word(Text word);

// Whether standard output shows a line rewritten in place (DOS; on the host
// a terminal): to a file or pipe a line rewritten over and over is instead
// written, and ended, only when it changes.
bool output_rewrites_in_place();

// Characters after which a name's directory part ends ("\\" and ":"; on the host "/" too).
bool ends_directory_part(char c);

// Console input.
uint8_t read_char_unchecked();             // 07h: no echo, no Ctrl-C check
uint8_t read_char_checked();               // 08h: no echo, Ctrl-C ends the run
bool char_waiting();                       // 0Bh
// Between two passes of a loop that polls 0Bh: nothing on DOS. On the host the
// run's changes to the emulated PC are written, the pass waits on the key input
// until the next is due (at most 100 a second), and other runs' changes are
// taken. False when no key can ever come (standard input at its end or closed),
// or when nobody can see the loop any more (its output can no longer be written).
bool wait_for_next_pass();

// Clock.
struct Date {
    int16_t year;  // full year, 1980 to 2099
    uint8_t month;
    uint8_t day;
};
struct Time {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
};
Date get_date();                           // 2Ah
Time get_time();                           // 2Ch
bool set_date(Date date);                  // 2Bh: false, date unchanged, when no valid date
void idle_until_next_tenth();              // lets time pass while the clock is polled

// Names and paths have the platform's length. DOS programs cut them where
// their own rules say (`dos_cut` characters: a file comparer's names at 80, a
// drive tester's path at 40). The host takes them whole up to its PATH_MAX
// and refuses a longer one as not found: a cut Linux path names another file.
#ifdef BATKIT_DOS
constexpr bool names_cut = true;
#else
constexpr bool names_cut = false;
#endif
constexpr int host_path_max = 4096;  // PATH_MAX, which the host backend checks it against
constexpr int path_capacity(int dos_cut) { return names_cut ? dos_cut : host_path_max; }

// Drives and directories.
void reset_disk();                         // 0Dh
int current_drive();                       // 19h: 0 = A
void select_drive(int drive);              // 0Eh: 0 = A
// 47h: the current directory of a drive (0 = current, 1 = A), without drive
// and leading backslash: at most 64 characters on DOS.
using DirectoryText = ShortText<path_capacity(64)>;
int get_current_directory(int drive, DirectoryText& directory);
int change_directory(Text path);           // 3Bh

// Free disk and memory bytes, and the byte counts asked for, have the
// platform's width: DOS's signed 32-bit figures; 64-bit on the host, where
// disks hold more than 2 GB.
int figure_bits();                         // 32 or 64
int64_t free_disk_bytes(int drive);        // 36h: clusters x sectors x bytes; -1 invalid drive
// The bytes the program could still take (DOS: the conventional memory free
// to it; host: what the process could still get).
int64_t free_memory();

// Files. Each call returns a DOS error code (no_error on success).
struct File {
    int16_t handle = -1;
};
int open_file(Text path, File& file);      // 3Dh, for reading
// 3Dh with read and write access, the default mode: refused for a read-only
// file, and on the host on a write-protected drive. Only read through.
int open_file_read_write(Text path, File& file);
int create_file(Text path, File& file);    // 3Ch, creates or empties
int read_file(File file, char* buffer, int size, int& count);  // 3Fh
int write_file(File file, Text bytes);     // 40h
int close_file(File file);                 // 3Eh
int delete_file(Text path);                // 41h

// Directory search (1Ah, 4Eh, 4Fh).
constexpr uint8_t attribute_read_only = 0x01;
constexpr uint8_t attribute_hidden = 0x02;
constexpr uint8_t attribute_system = 0x04;
constexpr uint8_t attribute_volume = 0x08;
constexpr uint8_t attribute_directory = 0x10;
constexpr uint8_t attribute_archive = 0x20;

// A file's modification time, broken down. DOS stamps have two-second steps
// and no nanoseconds; the host's are exact.
struct FileStamp {
    int32_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint32_t nanosecond;
};

struct FindRecord {
    // Owned by the backend, carried unchanged from one call to the next: the
    // DOS find data area, or the host's open search.
    alignas(8) uint8_t search_state[48];
    uint8_t attribute;
    FileStamp stamp;
    int64_t size;
    ShortText<255> name;  // without directory, as stored
};
// Files whose attributes are outside `attributes` (hidden, system, directory,
// volume) do not match.
int find_first(Text mask, uint8_t attributes, FindRecord& record);
int find_next(FindRecord& record);

// Interrupt vectors (25h, 35h).
struct FarPointer {
    uint16_t offset;
    uint16_t segment;
};
FarPointer get_interrupt_vector(uint8_t number);
void set_interrupt_vector(uint8_t number, FarPointer handler);

}  // namespace dos

namespace bios {

uint16_t read_key();                       // 16h/00h: scan code high, character low
bool key_waiting();                        // 16h/01h
void set_cursor_shape(uint8_t start_line, uint8_t end_line);  // 10h/01h
uint16_t cursor_shape();                   // 10h/03h: start line high, end line low
uint8_t video_mode();                      // 10h/0Fh
uint8_t screen_columns();                  // 10h/0Fh: characters per row
void set_video_mode(uint8_t mode);         // 10h/00h: clears the screen

// Text output of the video BIOS on page 0; rows and columns count from 0.
struct CursorPosition {
    uint8_t row;
    uint8_t column;
};
void set_cursor_position(CursorPosition position);  // 10h/02h
CursorPosition cursor_position();          // 10h/03h
uint16_t read_cell_at_cursor();            // 10h/08h: attribute high, character low
void write_cell_at_cursor(uint8_t character, uint8_t attribute);  // 10h/09h: the cursor stays
// 10h/06h: the window's rows move up by `lines` (0: the window is cleared),
// the rows left free are blanks in `attribute`.
void scroll_up(CursorPosition top_left, CursorPosition bottom_right, uint8_t lines, uint8_t attribute);
void sound_bell();                         // 10h/0Eh with BEL

// The BIOS data area at 0040:0000 (serial port table at 0, keyboard flags at 17h).
uint8_t read_data_area(uint16_t offset);
void write_data_area(uint16_t offset, uint8_t value);

// I/O ports: the UARTs and the interrupt controller's mask register (21h).
uint8_t read_port(uint16_t port);
void write_port(uint16_t port, uint8_t value);

// Text video memory: one character and attribute cell at (row, column).
void write_video_cell(uint16_t segment, int row, int column, uint8_t character, uint8_t attribute);

}  // namespace bios
