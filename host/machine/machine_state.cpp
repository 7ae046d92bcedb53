#include "machine_state.h"

#include <cstdlib>
#include <cstring>

#include "machine.h"
#include "state_file.h"
#include "state_format.h"
#include "state_lock.h"

namespace host {
namespace {

struct Store {
    bool loaded = false;
    MachineState working;   // what this run sees
    MachineState base;      // the state as last read or written: working less this run's changes
    FileIdentity identity;  // of the file that base came from
    bool lock_failed = false;  // once the lock could not be had, the run writes nothing
};

Store store;

std::string state_path() { return machine_config().directory + "/state"; }
std::string lock_path() { return machine_config().directory + "/state.lock"; }

bool has_changes() { return std::memcmp(&store.working, &store.base, sizeof(MachineState)) != 0; }

// The state as the file holds it; what it lacks, or holds damaged, at power-on.
MachineState read_stored(FileIdentity& identity) {
    MachineState state;
    power_on(state);
    std::string bytes;
    if (!machine_config().directory.empty() && read_regular_file(state_path(), max_state_file_bytes, bytes, identity))
        decode_state(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), state);
    return state;
}

MachineState read_latest(FileIdentity& identity) {
    MachineState state = read_stored(identity);
    power_on_changed_hardware(state);
    return state;
}

// Hardware that machine.ini changed since the file was written starts from
// power-on, and that is this run's change: written back even by a run that
// only looks, so that a later change of machine.ini starts from it too.
void load() {
    static bool written_at_exit = false;
    if (!written_at_exit) {
        written_at_exit = true;
        std::atexit([] { commit_machine_state(); });
    }
    store.base = read_stored(store.identity);
    store.working = store.base;
    power_on_changed_hardware(store.working);
    store.loaded = true;
}

// The latest state becomes the base, with this run's changes on it.
void take_latest() {
    const MachineState latest = read_latest(store.identity);
    MachineState result = latest;
    merge_changes(store.working, store.base, result);
    store.base = latest;
    store.working = result;
}

// Under the lock: the latest state, this run's changes on it, `change` on
// that, written back. Without the lock the change is this run's alone.
bool write_through(const std::function<void(MachineState&)>& change) {
    machine_state();
    if (!store.lock_failed) {
        const StateLock lock(lock_path());
        store.lock_failed = !lock.held();
        if (lock.held()) {
            take_latest();
            change(store.working);
            if (!replace_file(state_path(), encode_state(store.working))) return false;
            store.base = store.working;
            store.identity = identity_of(state_path());
            return true;
        }
    }
    change(store.working);
    return false;
}

}  // namespace

MachineState& machine_state() {
    if (!store.loaded) load();
    return store.working;
}

bool commit_machine_state() {
    if (!store.loaded || !has_changes() || machine_config().directory.empty()) return true;
    return write_through([](MachineState&) {});
}

void refresh_machine_state() {
    if (!store.loaded) return load();
    if (identity_of(state_path()) == store.identity) return;
    take_latest();
}

bool change_machine_state_now(const std::function<void(MachineState&)>& change) {
    return write_through(change);
}

bool reset_machine_state() {
    return write_through([](MachineState& state) { power_on(state); });
}

void forget_machine_state() { store = Store{}; }

}  // namespace host
