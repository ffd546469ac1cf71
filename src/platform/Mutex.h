#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "runtime/Class.h"

namespace platform {

// A lock that scripts can hold: the guard of a datum shared between a worker and the main
// thread. Not recursive. Scripts are outside input, so misuse that a bare mutex would
// punish with undefined behaviour (releasing a lock the caller does not hold, locking it
// twice on one thread) raises a script error instead.
class Mutex : public rt::RefObj {
    RT_CLASS(Mutex)
public:
    // Scripts call these acquire, tryAcquire and release; "release" in C++ is the
    // reference count's.
    void lock();
    bool tryLock();
    void unlock();

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
};

}  // namespace platform
