#include "platform/Scheduler.h"

#include <algorithm>
#include <vector>

#include "platform/System.h"

namespace platform {

namespace {

struct TimeTask {
    double at;
    int id;
    std::function<void()> task;
};

struct SchedulerState {
    std::vector<TimeTask> tasks;
    int nextId = 1;
};

SchedulerState& schedulerState() {
    static SchedulerState s;
    return s;
}

}  // namespace

int Scheduler::addTimeTask(std::function<void()> task, double delay) {
    SchedulerState& s = schedulerState();
    const int id = s.nextId++;
    if (task) s.tasks.push_back({System::get_time() + delay, id, std::move(task)});
    return id;
}

void Scheduler::executeDueTasks() {
    SchedulerState& s = schedulerState();
    const double now = System::get_time();
    // Taken out first: a task may add tasks, which wait for a later frame.
    std::vector<TimeTask> due;
    auto notDue = std::stable_partition(s.tasks.begin(), s.tasks.end(), [&](const TimeTask& t) { return t.at > now; });
    due.assign(std::make_move_iterator(notDue), std::make_move_iterator(s.tasks.end()));
    s.tasks.erase(notDue, s.tasks.end());
    std::stable_sort(due.begin(), due.end(), [](const TimeTask& a, const TimeTask& b) { return a.at < b.at; });
    for (auto t = due.begin(); t != due.end(); ++t) {
        try {
            t->task();
        } catch (...) {
            // A task that fails (a script's, whose error the frame loop reports) leaves the
            // later ones due for the next frame, not dropped with this list.
            s.tasks.insert(s.tasks.end(), std::make_move_iterator(t + 1), std::make_move_iterator(due.end()));
            throw;
        }
    }
}

void Scheduler::clear() {
    schedulerState().tasks.clear();
}

int Scheduler::pendingCount() {
    return static_cast<int>(schedulerState().tasks.size());
}

}  // namespace platform
