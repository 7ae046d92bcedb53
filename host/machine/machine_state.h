// The live state of the emulated PC: every device's bytes, kept in the
// machine directory between runs. A run's use of it is a transaction: from
// its first access until it waits (a pause, a key wait, the next pass of a
// polling loop) or ends, the run holds the machine directory's lock, works on
// the latest state and writes it back whole, by atomic replace, when it
// changed. Concurrent runs so act as if one had run after the other.
#pragma once

#include <functional>
#include <string>

#include "device_table.h"

namespace host {

// The state as this run sees it. The first access of a transaction takes the
// lock (waiting at most two seconds) and the latest state, read again only
// when the file is no longer the one read last. A missing or damaged state
// (or section), and one written by a newer version, is the power-on state,
// with the hardware machine.ini changed powered on again. A run that cannot
// have the lock still looks; a change it makes cannot be stored.
MachineState& machine_state();

// A change that every run makes alike from machine.ini and the stored state
// (the clock started at power_on): stored with the run's own changes, or
// alone when it can be. That it cannot be is no failure: the next run makes
// it again.
void keep_up_machine_state(const std::function<void(MachineState&)>& change);

// Powers the whole PC off and on: the power-on state, written at the end of
// the transaction even where the state looked like it already (a damaged or
// a newer one).
void reset_machine_state();

// Ends the transaction: the state written back if it changed, the lock let
// go (`watched`: the wait that follows watches machine_change_descriptor();
// `polling`: a pass of a polling loop ends, so that the next, on a state
// nobody changed, may look without the lock).
// False when a change of the run's own could not be stored (no lock, a write
// that failed, a state of a newer version): then the run is to end, saying
// why. What earlier transactions stored stays.
bool end_machine_transaction(bool watched = false, bool polling = true);
// The same at the end of the run: later looks see the last state, and
// nothing more is stored.
bool end_machine_use();

// For a wait: a descriptor that becomes readable when another run may have
// changed the state, to be watched beside the wait's input; -1 for none. And
// after the wait, whether it did: a pass after a wait in which nothing
// changed looks at the state at no cost.
int machine_change_descriptor();
void note_machine_wait(bool changes_seen);

// Why the last change could not be stored, as one line naming the cause;
// and that line on standard error, after the program's name.
const std::string& unstored_change_message();
void report_unstored_change();

// Forgets the run's state unwritten and lets the lock go, as a new run
// starts (new_run.h).
void forget_machine_state();

}  // namespace host
