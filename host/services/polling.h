// The waits of a run on the host: before each one the run hands the emulated
// PC back (machine_state.h), so that other runs may use it meanwhile and a
// signal during the wait loses nothing.
#pragma once

namespace host {

// Ends the run's transaction with the emulated PC. A change that cannot be
// stored ends the run: the output so far, one line on standard error, exit code 1.
void hand_back_machine();
// The same before output that may block.
void hand_back_machine_for_output();

// Ends the run for the change end_machine_transaction could not store: the
// output so far, one line on standard error, exit code 1.
[[noreturn]] void end_run_for_unstored_change();

// Hands the PC back and sleeps until the next pass of a polling loop is due
// (at most 100 a second) or input comes on `descriptor`; false when that
// input has ended (readable, with nothing to read).
bool sleep_until_next_pass(int descriptor);

// Whether standard input had nothing to read when wait_for_next_pass last
// slept, for the 0Bh that begins the next pass of its loop; asked once, it
// is forgotten.
bool input_idle_since_pass();

}  // namespace host
