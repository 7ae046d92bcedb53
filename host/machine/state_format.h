// The state file's format. A header ("BATKITPC", format version, number of
// sections), then one section per device: a four-letter tag, the section's
// layout version, its length, an FNV-1a checksum of all of these and the
// bytes, then the bytes. A section whose tag, version, length or checksum is
// not right is left at power-on; the others are kept. A state of a later
// format version, or with a sound section of a later layout version, was
// written by a newer version: it is read as power-on and must never be
// written over. (So a version that adds a device raises the format version:
// an older one would drop the section it does not know.)
//
// Format version 1 was one raw record {bool clock_started; int64
// clock_offset_seconds} behind a header of magic, version, size and
// checksum; its clock is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device_table.h"

namespace host {

// A state is never longer than this; reading stops there.
constexpr size_t max_state_file_bytes = 1 << 16;

std::string encode_state(const MachineState& state);

enum class StateVersion { ours, newer };
// Takes what is sound in `bytes` onto `state`, which holds the power-on
// values; a newer state leaves `state` as it is.
StateVersion decode_state(const uint8_t* bytes, size_t size, MachineState& state);

}  // namespace host
