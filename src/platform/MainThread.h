#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// The queue through which worker threads hand work to the main thread: loader
// completions, errors that left a worker. The frame loop pumps it once per frame, so
// whatever a worker posts runs on the main thread between two frames, never inside the
// call that started the work.
class MainThread {
public:
    MainThread() = delete;

    // True on the thread that started the program.
    static bool isCurrent();
    // Stops the program with a line naming the function when called off the main thread:
    // the check behind QUONDA_MAIN_THREAD.
    static void require(const char* function);
    // Appends a task; safe from any thread.
    static void post(std::function<void()> task);
    // Runs, oldest first, the tasks that were queued when the pump began; tasks they post
    // wait for the next pump. A task that throws leaves the later ones queued and the
    // exception goes on to the caller. Off the main thread it does nothing. Returns the
    // number of tasks run.
    static size_t pump();
    // Tasks waiting (for tests and shutdown checks).
    static size_t pending();
};

}  // namespace platform

// At the top of a function that may run only on the main thread: checked in debug builds
// (the sanitizer build among them), nothing in release builds.
#ifdef NDEBUG
#define QUONDA_MAIN_THREAD() ((void)0)
#else
#define QUONDA_MAIN_THREAD() ::platform::MainThread::require(__func__)
#endif
