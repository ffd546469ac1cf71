#include "platform/Thread.h"

#include <thread>
#include <utility>

#include "runtime/ClassBuilder.h"

namespace platform {

namespace {

// The handle of the running thread; made on first use, set before the body of a created
// thread runs.
thread_local rt::Ref<Thread> currentHandle;

}  // namespace

rt::Ref<Thread> Thread::create(std::function<void()> body) {
    rt::Ref<Thread> handle = rt::make<Thread>();
    std::thread([handle, body = std::move(body)]() mutable {
        currentHandle = handle;
        handle = nullptr;
        // Callers wrap their bodies to report errors; this is only the last guard that
        // keeps an escaping exception from ending the process.
        try {
            if (body) body();
        } catch (...) {
        }
        // Captured values go before the thread ends, while its handle is still valid.
        body = nullptr;
        currentHandle = nullptr;
    }).detach();
    return handle;
}

rt::Ref<Thread> Thread::current() {
    if (!currentHandle) currentHandle = rt::make<Thread>();
    return currentHandle;
}

void Thread::sendMessage(const rt::Dynamic& message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(message);
    }
    arrived_.notify_one();
}

rt::Dynamic Thread::readMessage(bool block) {
    return current()->take(block);
}

rt::Dynamic Thread::take(bool block) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (block) arrived_.wait(lock, [this] { return !messages_.empty(); });
    if (messages_.empty()) return rt::Dynamic();
    rt::Dynamic next = std::move(messages_.front());
    messages_.pop_front();
    return next;
}

void Thread::reflect(rt::ClassBuilder<Thread>& c) {
    c.name("platform.Thread")
        .noCtor()
        .method("sendMessage", &Thread::sendMessage)
        .staticMethod("current", &Thread::current)
        .staticMethod("readMessage", &Thread::readMessage, {rt::Dynamic(true)});
}

}  // namespace platform
