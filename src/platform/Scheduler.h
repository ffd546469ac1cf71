#pragma once

#include <functional>

namespace platform {

// One-shot timers on the main thread: a task runs at the start of the first frame at or
// after its time (platform time, seconds since start).
class Scheduler {
public:
    Scheduler() = delete;

    // Runs task once, delay seconds from now. Returns the task's number.
    static int addTimeTask(std::function<void()> task, double delay);
    // Runs the tasks that are due, in the order of their times; the frame loop calls it.
    static void executeDueTasks();
    // Drops every pending task; the system does this at shutdown.
    static void clear();
    static int pendingCount();
};

}  // namespace platform
