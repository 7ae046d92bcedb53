// What a run keeps for its length, as one list: each piece is a RunWide<T>
// where it is used, and start_new_run() starts every piece afresh in one
// call, as a new process finds it (for tests that play one run after another
// in one process). What stays for the process (machine.ini, the command
// words, standard output's buffer and the signals, the terminal and the
// drawing on it, the pace of polling loops) is plain file-local state.
#pragma once

#include <cstddef>

namespace host {

class RunWidePiece {
public:
    RunWidePiece(const RunWidePiece&) = delete;
    RunWidePiece& operator=(const RunWidePiece&) = delete;
    // The piece as a new run finds it.
    virtual void forget() = 0;

protected:
    RunWidePiece();   // put on the list
    ~RunWidePiece();  // taken off it

private:
    RunWidePiece* next_;
    friend void start_new_run();
};

// A piece of run-wide state: a T, T{} again for each new run, after its
// `let_go` (what it holds that T{} does not let go of: descriptors).
template <typename T>
class RunWide final : public RunWidePiece {
public:
    explicit RunWide(void (*let_go)(T&) = nullptr) : let_go_(let_go) {}
    T& operator*() { return value_; }
    T* operator->() { return &value_; }
    decltype(auto) operator[](size_t index) { return value_[index]; }

    void forget() override {
        if (let_go_) let_go_(value_);
        value_ = T{};
    }

private:
    T value_{};
    void (*let_go_)(T&);
};

// A descriptor a run keeps open for its length; -1 when none.
struct KeptDescriptor {
    int number = -1;
};
void close_kept_descriptor(KeptDescriptor& kept);

// Every piece of run-wide state as a new run finds it: the machine state
// read again at first use, wired devices opened again, no file or search
// open, no console input held back, the drives as machine.ini has them.
void start_new_run();

}  // namespace host
