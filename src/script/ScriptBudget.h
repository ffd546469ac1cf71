#pragma once

#include <cstdint>
#include <string>

#include "runtime/ScriptMemory.h"

namespace script {

// The time and the memory a script run may take. Scripts come from data, and a run the engine starts from
// data (a hook, an event's script, the generation of an area, a mod's description) must
// end: one that runs past its budget fails with a script error in the script, which its
// caller reports and survives as it does any other script error.
//
// Each run has a budget of its own; what a script calls back into (a native function that
// calls a script function) is part of the run that called. A run inside another (a script
// that starts an event) has its own budget, and the outer one is held to its budget when
// it goes on, so their sum stays bounded. The interpreter asks where loops go round and
// calls are made, every so many times, so the clock costs nothing measurable. Once a run
// is past its budget it stays so until it ends: its script cannot catch the error and go on.
//
// Each run also holds the thread to a memory budget (rt::ScriptMemory): what its scripts
// make may grow by so much. Memory made stays made, so a run inside another shares the
// outer one's room instead of getting its own.
class ScriptBudget {
public:
    // Seconds of script time: a run that returns before the frame goes on, and the whole of
    // a run spread over frames (the asynchronous interpreter's, such as a generation).
    static constexpr double kSynchronousSeconds = 10;
    static constexpr double kSlicedSeconds = 60;
    // Values that are no positive number leave the limit as it was.
    static void setLimits(double synchronous, double sliced) noexcept;
    static double synchronousLimit() noexcept;
    static double slicedLimit() noexcept;
    // A run spread over frames also ends when it has taken this many times its budget in
    // real time since it began: the frames between its slices (drawing, meshing) are the
    // player's wait too, and on a slow machine they take several times the slices' time.
    static constexpr double kSlicedWallFactor = 2;
    // The text of the error of a run spread over frames that ran past its real time.
    static std::string wallMessage();
    // Bytes the memory of a run may grow by (0 leaves it as it was).
    static void setMemoryLimit(size_t bytes) noexcept;

    // Where a run's memory budget is held: at each growth, which fails with the script
    // error (a script's run), or only when the budget is asked after (the walk of event
    // nodes, whose own code is not written for a script error at each allocation).
    enum class Growth { Fails, Checked };

    // A run on the calling thread, for as long as it lives, with its budget.
    class Run {
    public:
        Run() noexcept;
        // A budget of seconds; the error names named seconds (a slice of a run spread over
        // frames names the whole run's budget).
        explicit Run(double seconds, double named = 0) noexcept;
        explicit Run(Growth growth) noexcept;
        // A slice of a run spread over frames, whose memory may grow by the budget above
        // what the thread held at memoryBase (when the whole run began).
        Run(double seconds, double named, int64_t memoryBase) noexcept;
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        friend class ScriptBudget;
        Run* outer_;
        double deadline_;
        double named_;
        rt::ScriptMemory::Bound memory_;
        bool spent_ = false;
        bool innerSpent_ = false;
    };

    ScriptBudget() = delete;

    // Whether a run is marked on the calling thread.
    static bool running() noexcept;
    // Whether the calling thread's innermost run is past its time or memory budget (reads
    // the clock).
    static bool overrun() noexcept;
    // Whether it has already been found past its budget (no clock read).
    static bool spent() noexcept;
    // Whether a run inside the calling thread's innermost one, at any depth, ended past its
    // own budget: its error went to whoever started it, and this run's time went with it.
    static bool spentInside() noexcept;
    // The text of the script error, naming the budget of the calling thread's run that it
    // ran past.
    static std::string message();
};

}  // namespace script
