// The lock that orders the runs changing the machine state: an flock on
// state.lock in the machine directory.
#pragma once

#include <string>

namespace host {

class StateLock {
public:
    // Waits at most two seconds for the lock. The lock file is opened
    // without following a link and must be a regular file.
    explicit StateLock(const std::string& path);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;
    bool held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

}  // namespace host
