#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {

// The handle of a thread and its message queue: any thread may send values to it, only
// the thread itself reads them, first in first out. Every thread gets its handle on
// first use, the main thread included.
class Thread : public rt::RefObj {
    RT_CLASS(Thread)
public:
    // Starts a thread, without an event loop, running body; returns its handle at once.
    // The caller's body reports its own errors; whatever still escapes it is dropped.
    static rt::Ref<Thread> create(std::function<void()> body);
    // The calling thread's handle.
    static rt::Ref<Thread> current();

    // Appends a value to this thread's queue; safe from any thread.
    void sendMessage(const rt::Dynamic& message);
    // The next value of the calling thread's queue, removed. Waits for one when block is
    // true; otherwise null when the queue is empty.
    static rt::Dynamic readMessage(bool block);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<rt::Dynamic> messages_;

    rt::Dynamic take(bool block);
};

}  // namespace platform
