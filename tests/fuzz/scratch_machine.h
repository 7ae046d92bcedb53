// The emulated PC a fuzz target runs on: a scratch machine directory with
// drive C, made once per process, with standard output going nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Makes the machine on the first call; the host path of drive C's root.
const std::string& scratch_drive_c();

// Replaces a file in drive C's root with these bytes.
void put_drive_c_file(const char* name, const uint8_t* data, size_t size);

}  // namespace fuzz
