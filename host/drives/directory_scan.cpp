#include "directory_scan.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

namespace host {
namespace {

// Entries per batch: enough that handing a batch over costs little beside
// its statuses, few enough that the three batches stay small.
constexpr size_t batch_size = 4096;
// Entries a thread claims at a time, so that the threads seldom meet on the claim.
constexpr size_t taken_at_once = 32;
// A helper only takes statuses: a small stack, so that a memory limit seldom stops it.
constexpr size_t helper_stack_bytes = 64 * 1024;

}  // namespace

EntryStatus status_of(int directory, const char* name) {
    struct stat status;
    if (::fstatat(directory, name, &status, 0) != 0) return {};
    return {true, status.st_mode, int64_t(status.st_size), status.st_mtim};
}

DirectoryScan::DirectoryScan(DIR* listing, Wanted wanted) : listing_(listing), wanted_(std::move(wanted)) {}

DirectoryScan::~DirectoryScan() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_given_.notify_all();
    for (int i = 0; i < helper_count_; ++i) ::pthread_join(helpers_[i], nullptr);
}

bool DirectoryScan::next(const std::string*& name, EntryStatus& status) {
    while (handed_out_ == ready_->entries.size())
        if (!advance()) return false;
    const Entry& entry = ready_->entries[handed_out_++];
    name = &entry.name;
    status = entry.status;
    return true;
}

void DirectoryScan::fill(Batch& batch) {
    batch.entries.clear();
    while (batch.entries.size() < batch_size && !listing_ended_) {
        const dirent* entry = ::readdir(listing_);
        if (!entry)
            listing_ended_ = true;
        else if (wanted_(entry->d_name))
            batch.entries.push_back({entry->d_name, {}});
    }
    batch.next_to_take = 0;
}

void DirectoryScan::take_statuses(Batch& batch) {
    const int directory = ::dirfd(listing_);
    const size_t size = batch.entries.size();
    for (size_t first; (first = batch.next_to_take.fetch_add(taken_at_once)) < size;)
        for (size_t i = first; i < std::min(size, first + taken_at_once); ++i)
            batch.entries[i].status = status_of(directory, batch.entries[i].name.c_str());
}

// Makes the next batch ready: its statuses taken, while the one after it is
// read from the directory.
bool DirectoryScan::advance() {
    handed_out_ = 0;
    ready_->entries.clear();
    if (!started_) {
        started_ = true;
        fill(*working_);
        if (listing_ended_) {  // a directory of one batch is done in this thread alone
            take_statuses(*working_);
            std::swap(ready_, working_);
            return !ready_->entries.empty();
        }
        start_helpers();
        give(*working_);
    } else if (working_->entries.empty()) {
        return false;
    }
    fill(*filling_);
    finish(*working_);
    std::swap(ready_, working_);
    std::swap(working_, filling_);
    if (!working_->entries.empty()) give(*working_);
    return true;
}

// A helper that cannot be started (a thread or memory limit) leaves its share
// to the others, and to the run's own thread: the scan is the same, only slower.
void DirectoryScan::start_helpers() {
    const unsigned wanted = std::min(most_helpers, std::max(1u, std::thread::hardware_concurrency()) - 1);
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, helper_stack_bytes);
    // Signals stay with the run's own thread, which ends the run on them.
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    for (unsigned i = 0; i < wanted; ++i) {
        pthread_t helper;
        if (::pthread_create(&helper, &attributes, &DirectoryScan::help, this) != 0) break;
        helpers_[helper_count_++] = helper;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::pthread_attr_destroy(&attributes);
}

void* DirectoryScan::help(void* scan_pointer) {
    DirectoryScan& scan = *static_cast<DirectoryScan*>(scan_pointer);
    scan.help_while_wanted();
    return nullptr;
}

void DirectoryScan::help_while_wanted() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t seen = 0;
    for (;;) {
        work_given_.wait(lock, [&] { return stopping_ || (given_ && batches_given_ != seen); });
        if (stopping_) return;
        seen = batches_given_;
        Batch& batch = *given_;
        ++helpers_at_work_;
        lock.unlock();
        take_statuses(batch);
        lock.lock();
        if (--helpers_at_work_ == 0) work_done_.notify_one();
    }
}

void DirectoryScan::give(Batch& batch) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        given_ = &batch;
        ++batches_given_;
    }
    work_given_.notify_all();
}

// Takes what is left of the batch's statuses, then waits for the helpers
// still at work on it; after that none touches it.
void DirectoryScan::finish(Batch& batch) {
    take_statuses(batch);
    std::unique_lock<std::mutex> lock(mutex_);
    work_done_.wait(lock, [&] { return helpers_at_work_ == 0; });
    given_ = nullptr;
}

}  // namespace host
