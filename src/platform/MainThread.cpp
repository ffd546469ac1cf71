#include "platform/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Set while the program starts, before main(), so on the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

struct TaskQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
};

// Never destroyed: a loader worker that finishes while the program exits still posts its
// result here, after the statics are gone; the task is simply never run.
TaskQueue& taskQueue() {
    static TaskQueue& q = *new TaskQueue;
    return q;
}

}  // namespace

bool MainThread::isCurrent() {
    return std::this_thread::get_id() == mainThreadId;
}

void MainThread::require(const char* function) {
    if (isCurrent()) return;
    std::fprintf(stderr, "FATAL: %s runs on the main thread only, and was called on another thread\n", function);
    std::abort();
}

void MainThread::post(std::function<void()> task) {
    if (!task) return;
    TaskQueue& q = taskQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

size_t MainThread::pump() {
    if (!isCurrent()) return 0;
    TaskQueue& q = taskQueue();
    size_t budget;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        budget = q.tasks.size();
    }
    size_t ran = 0;
    // One task at a time, run outside the lock: a task may post again, and one that
    // throws must leave the rest queued rather than lost.
    while (ran < budget) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.tasks.empty()) break;
            task = std::move(q.tasks.front());
            q.tasks.pop_front();
        }
        ++ran;
        task();
    }
    return ran;
}

size_t MainThread::pending() {
    TaskQueue& q = taskQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.tasks.size();
}

}  // namespace platform
