// A directory read in its own order, with the status of each entry a search
// wants. In a large directory the statuses are taken ahead by a few helper
// threads, a batch at a time, while the directory is read on: the answer is
// the one a single thread would give, and the memory stays that of three
// batches however many entries there are.
#pragma once

#include <dirent.h>
#include <pthread.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// What a search needs of an entry's status (links followed).
struct EntryStatus {
    bool found = false;  // false: the entry went, or cannot be looked at
    mode_t mode = 0;
    int64_t size = 0;
    timespec modified = {};
};

EntryStatus status_of(int directory, const char* name);

class DirectoryScan {
public:
    using Wanted = std::function<bool(const char* name)>;

    // Reads `listing` (which stays the caller's) for the entries `wanted` accepts.
    DirectoryScan(DIR* listing, Wanted wanted);
    ~DirectoryScan();
    DirectoryScan(const DirectoryScan&) = delete;
    DirectoryScan& operator=(const DirectoryScan&) = delete;

    // The next wanted entry in directory order, with its status; false at
    // the end of the directory. `name` stays valid until the next call.
    bool next(const std::string*& name, EntryStatus& status);

private:
    struct Entry {
        std::string name;
        EntryStatus status;
    };
    struct Batch {
        std::vector<Entry> entries;
        std::atomic<size_t> next_to_take{0};
    };

    void fill(Batch& batch);
    void take_statuses(Batch& batch);
    bool advance();
    void start_helpers();
    static void* help(void* scan);
    void help_while_wanted();
    void give(Batch& batch);
    void finish(Batch& batch);

    DIR* listing_;
    Wanted wanted_;
    bool listing_ended_ = false;
    bool started_ = false;
    Batch batches_[3];
    Batch* ready_ = &batches_[0];    // being handed out
    Batch* working_ = &batches_[1];  // its statuses being taken, when it holds entries
    Batch* filling_ = &batches_[2];  // being read from the directory
    size_t handed_out_ = 0;

    static constexpr unsigned most_helpers = 3;
    pthread_t helpers_[most_helpers];
    int helper_count_ = 0;
    std::mutex mutex_;
    std::condition_variable work_given_, work_done_;
    Batch* given_ = nullptr;  // the batch the helpers may take statuses of
    uint64_t batches_given_ = 0;
    int helpers_at_work_ = 0;
    bool stopping_ = false;
};

}  // namespace host
