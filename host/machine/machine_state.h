// The live state of the emulated PC: every device's bytes, kept in the
// machine directory between runs. A run loads it once, at first use, works
// on it in memory and writes its changes back once, at its end, under the
// lock, merged onto whatever other runs wrote meanwhile.
#pragma once

#include <functional>

#include "device_table.h"

namespace host {

// The run's working copy, read from the machine directory at first use; a
// missing or damaged state (or section) is the power-on state.
MachineState& machine_state();

// Writes this run's changes, if there are any, merged onto the latest state.
// Runs by itself at the end of the run; long loops call it at points where
// their changes should be seen. False when the lock could not be had: then
// nothing is written.
bool commit_machine_state();

// For loops that must see other runs' changes: reads the state again when
// the file is no longer the one read last, keeping this run's uncommitted
// changes on top. Costs one stat when nothing changed.
void refresh_machine_state();

// Read, change and write at once under the lock, for changes that depend on
// the latest state (the clock's start, a date set). Without the lock the
// change stays in this run's copy only, and false is returned.
bool change_machine_state_now(const std::function<void(MachineState&)>& change);

// Powers the whole PC off and on: the power-on state, written at once.
bool reset_machine_state();

// Forgets the working copy unwritten, as a new run starts (new_run.h).
void forget_machine_state();

}  // namespace host
