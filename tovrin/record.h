// The free-space record: the last displayed free disk and memory bytes, kept
// as two text lines in TOVRIN.$$$ in a drive's root, so that the next display
// can tell how much was used or freed since.
#pragma once

#include "../common/text.h"

// Where a record lives: the root of a drive ('A' to 'Z'), or of the current drive.
constexpr char root_of_current_drive = '\0';

ShortText<13> record_file(char drive);

// Figures below 0 mean that none is recorded.
struct FreeSpaceRecord {
    int64_t disk = -1;
    int64_t memory = -1;
};

// Both figures are -1 when the file cannot be opened or its first number is
// no integer; a number missing at the end of the file reads as 0.
FreeSpaceRecord read_free_space_record(char drive);
// Failures are ignored: the file keeps whatever the attempt left.
void write_free_space_record(char drive, FreeSpaceRecord record);

enum class Kind { disk, memory };
// " disk bytes" or " memory bytes", as the lines about each kind say it.
Text bytes_of(Kind kind);
// With a previous figure of 0 or more: what was available and the change since.
void report_change(Kind kind, int64_t previous, int64_t current);
