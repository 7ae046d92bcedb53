#include "machine_state.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <cstring>

#include "../system/diagnostic_line.h"
#include "../system/run_wide.h"
#include "machine.h"
#include "machine_ini.h"
#include "state_file.h"
#include "state_format.h"
#include "state_lock.h"
#include "state_watch.h"
#include "uart_wiring.h"

namespace host {
namespace {

struct Store {
    std::string path;        // of the state file
    bool in_transaction = false;
    bool looking = false;    // the transaction began without the lock, expected to change nothing
    bool locked = false;     // the transaction holds the lock
    bool quiet = false;      // the last transaction changed nothing
    bool wait_quiet = false; // the machine directory's watch saw nothing change during the last wait
    bool read = false;       // the copies below hold a state read before
    bool ended = false;      // the run's last transaction is over
    bool newer = false;      // the file was written by a newer version
    bool reset = false;      // the transaction powers the whole PC on: written whatever it looked like
    int lock_error = 0;      // once the lock could not be had, the run only looks
    MachineState stored;     // as the file holds it, power-on where it holds nothing sound
    MachineState kept_up;    // stored, with the changes every run makes alike
    MachineState working;    // what the run sees
    KeptFile file;           // the file `stored` came from
    std::string unstored;    // why the last change could not be stored
};

void close_store(Store& kept) { close_kept_file(kept.file); }
RunWide<Store> store(close_store);

const std::string& state_path() {
    if (store->path.empty()) store->path = machine_config().directory + "/state";
    return store->path;
}

// The state is read and written through the machine directory as opened for
// its lock, so that a directory moved away and another put in its place
// mid-run cannot mix two PCs; the path serves only before the lock's opening.
int state_directory() {
    const int directory = machine_directory_descriptor();
    return directory >= 0 ? directory : AT_FDCWD;
}

const char* state_name() { return machine_directory_descriptor() >= 0 ? "state" : state_path().c_str(); }

bool file_unchanged() { return store->read && identity_of(state_directory(), state_name()) == store->file.identity; }

// A job-control stop (Ctrl-Z, a background run's terminal access) waits
// while the run holds the lock, and comes as the transaction ends: a stopped
// run never keeps the PC from the others, and takes it afresh when it goes on.
void defer_stops(int how) {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, stop);
    ::sigprocmask(how, &stops, nullptr);
}

bool take_lock() {
    if (store->lock_error != 0) return false;
    defer_stops(SIG_BLOCK);
    store->lock_error = lock_machine_directory(machine_config().directory);
    store->locked = store->lock_error == 0;
    if (!store->locked) defer_stops(SIG_UNBLOCK);
    return store->locked;
}

void let_lock_go() {
    if (!store->locked) return;
    unlock_machine_directory();
    store->locked = false;
    defer_stops(SIG_UNBLOCK);
}

bool differ(const MachineState& a, const MachineState& b) { return std::memcmp(&a, &b, sizeof a) != 0; }

// Hardware that machine.ini changed since the file was written starts from
// power-on, and every run makes that change alike: written back even by a
// run that only looks, so that a later change of machine.ini starts from it.
void read_latest() {
    power_on(store->stored);
    std::string bytes;
    store->newer = !machine_config().directory.empty() &&
                   read_regular_file(state_directory(), state_name(), max_state_file_bytes, bytes, store->file) &&
                   decode_state(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store->stored) ==
                       StateVersion::newer;
    store->kept_up = store->stored;
    power_on_changed_hardware(store->kept_up);
    store->working = store->kept_up;
    store->read = true;
}

// A run that began before machine.ini changed goes on under the new one: its
// hardware as the state's, its devices wired afresh, the state read again
// and so fitted to it; it never stores hardware of the configuration it
// started with. What the new machine.ini changes is powered on by the first
// run that sees it and stored, so later ones find it done.
void reconfigure() {
    load_machine_config();
    forget_wired_devices();
    store->read = false;
    store->quiet = false;
}

// A polling loop's pass on a state that nobody changed since the last one,
// which changed nothing, changes nothing either, as long as no real device
// brings changes from outside: it looks without the lock, at the cost of a
// stat, or of nothing when the wait's watch saw no change. Every other
// transaction takes the lock before it looks.
void begin_transaction() {
    store->in_transaction = true;
    if (machine_config().directory.empty()) {
        if (!store->read) read_latest();
        return;
    }
    const bool wait_quiet = store->wait_quiet;
    store->wait_quiet = false;
    if (!wait_quiet && machine_ini_changed()) reconfigure();
    store->looking = store->quiet && machine_config().serial_devices.empty() && (wait_quiet || file_unchanged());
    if (store->looking) return;
    take_lock();
    if (!file_unchanged()) read_latest();
}

std::string cannot_store(const std::string& path, const std::string& cause) {
    return quotable(path, path.size()) + ": the change to the emulated PC cannot be stored (" + cause + ")";
}

// Writes the working state; why it could not be, or nothing. A transaction
// that looked without the lock takes it now, and stores its change only on
// the state it looked at.
std::string store_working() {
    const std::string& directory = machine_config().directory;
    if (store->looking && take_lock() && !file_unchanged())
        return cannot_store(state_path(), "another run changed it meanwhile");
    if (store->lock_error == EWOULDBLOCK)
        return cannot_store(directory, lock_holder() + " has held the machine directory's lock for all of the " +
                                           std::to_string(lock_wait_seconds) + " seconds waited");
    if (store->lock_error != 0)
        return cannot_store(directory,
                            std::string("the machine directory cannot be locked: ") + std::strerror(store->lock_error));
    if (store->newer) return cannot_store(state_path(), "it was written by a newer version");
    const int error = replace_file_in_locked(machine_directory_descriptor(), "state", encode_state(store->working));
    return error == 0 ? "" : cannot_store(state_path(), std::strerror(error));
}

// A wait that watches the machine directory has the watch set up here, under
// the lock; elsewhere it would only cost its setting up and taking down.
bool end_transaction(bool watched, bool polling) {
    if (!store->in_transaction) return true;
    store->in_transaction = false;
    bool kept = true;
    const bool changed = !machine_config().directory.empty() && (store->reset || differ(store->working, store->stored));
    store->quiet = !changed && polling;
    if (changed) {
        store->unstored = store_working();
        if (store->unstored.empty()) {
            // Read again at the next transaction: the file is no longer the one kept.
            close_kept_file(store->file);
            store->stored = store->kept_up = store->working;
        } else if (store->reset || differ(store->working, store->kept_up)) {
            kept = false;
        } else {
            // Not tried again in every later transaction: the next run makes the same change.
            store->stored = store->working;
        }
    }
    store->reset = false;
    if (store->locked && watched) watch_machine_directory(machine_directory_descriptor());
    let_lock_go();
    return kept;
}

}  // namespace

MachineState& machine_state() {
    if (store->in_transaction) return store->working;
    if (!store->ended)
        begin_transaction();
    else if (!store->read)
        read_latest();
    return store->working;
}

void keep_up_machine_state(const std::function<void(MachineState&)>& change) {
    change(machine_state());
    change(store->kept_up);
}

void reset_machine_state() {
    power_on(machine_state());
    store->reset = true;
}

bool end_machine_transaction(bool watched, bool polling) { return end_transaction(watched, polling); }

int machine_change_descriptor() { return machine_watch_descriptor(); }

void note_machine_wait(bool changes_seen) {
    if (changes_seen) take_watched_changes();
    store->wait_quiet = !changes_seen && machine_watch_descriptor() >= 0;
}

bool end_machine_use() {
    const bool kept = end_transaction(false, false);
    store->ended = true;
    return kept;
}

const std::string& unstored_change_message() { return store->unstored; }

void report_unstored_change() { write_diagnostic_line(store->unstored); }

// The lock goes with the descriptor: unlocked here it would be let go for a
// parent process that shares it too.
void forget_machine_state() {
    store.forget();
    forget_machine_watch();
    forget_machine_directory();
}

}  // namespace host
