// The emulated PC: its directory, the user's machine.ini and the live state
// that the programs keep in it between runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct MachineConfig {
    std::string directory;           // the machine directory
    std::optional<std::string> drive_root[26];  // host directory of each mapped drive
    bool drive_read_only[26] = {};   // write-protected: "read-only" after the path; Z by default
    int current_drive = 2;           // 0 = A
    std::optional<int64_t> power_on;  // [clock] power_on, as seconds since 1970 in local time
};

// Reads machine.ini once, at start. A bad file ends the run: one message on
// standard error naming the file, line and key, exit code 1.
void load_machine_config();
const MachineConfig& machine_config();

// Seconds since 1970 of a local civil time, counted as if it were UTC (no time zone involved).
int64_t civil_seconds(int64_t year, int month, int day, int hour, int minute, int second);
// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
int64_t days_from_civil(int64_t year, int month, int day);
void civil_from_days(int64_t days, int64_t& year, int& month, int& day);

// The live state of the emulated PC, kept in the machine directory. A missing
// or damaged state reads as the power-on state.
struct MachineState {
    bool clock_started = false;      // the clock has been read since power-on
    int64_t clock_offset_seconds = 0;  // emulated local time minus host local time
};

MachineState read_machine_state();
// Locked read, change and atomic replace, so that concurrent runs do not lose
// each other's changes and a killed run never leaves half a state.
template <class Change>
void change_machine_state(Change change);

class MachineStateLock {
public:
    MachineStateLock();
    ~MachineStateLock();
    MachineStateLock(const MachineStateLock&) = delete;
    MachineStateLock& operator=(const MachineStateLock&) = delete;

private:
    int descriptor_;
};
void write_machine_state(const MachineState& state);  // call with the lock held

template <class Change>
void change_machine_state(Change change) {
    MachineStateLock lock;
    MachineState state = read_machine_state();
    change(state);
    write_machine_state(state);
}

}  // namespace host
