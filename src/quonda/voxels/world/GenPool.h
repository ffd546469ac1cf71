#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "quonda/voxels/world/GenJob.h"
#include "runtime/Ref.h"

namespace quonda::voxels::world {

class GenThread;

// The hand-off between the caller of the mesher pool and its workers. A posted job is one
// run per worker's GenThread; any pool thread, or the caller while it waits, may claim a run
// and do it with that GenThread's scratch. A GenThread does its runs one at a time and in
// the order the jobs were posted, so a job sees the scratch its predecessor left.
//
// Why claims: a mesh job lasts a few microseconds per worker, far less than the time the
// scheduler takes to bring 17 threads onto a busy machine's cores. Pool threads that are
// already awake take the runs of those that are not, and the waiting caller does whatever
// is left, so no run ever waits for a thread that is not scheduled, and a wait always
// finishes even when no worker gets a core. Idle workers look for work for a bounded time,
// then sleep until the next post.
class GenPool {
public:
    static constexpr int32_t RUNS = 17;

    // The pool, made on first use and never destroyed (workers may still sleep on it while
    // the process ends).
    static GenPool& get();

    // Posts job for every GenThread. When every slot of the job ring is still in use, the
    // caller helps with the oldest job until one frees up.
    void post(rt::Ref<GenJob> job);
    // Returns once RUNS more runs have finished than were consumed by earlier waits, doing
    // unclaimed runs meanwhile and blocking only while all that is left runs elsewhere.
    void wait();
    // A worker's loop: claims runs, its own GenThread's first, for ever.
    [[noreturn]] void serve(int32_t self);

private:
    // Jobs kept at once; job g (counted from 1) sits in slot g % SLOTS.
    static constexpr uint64_t SLOTS = 16;

    // One GenThread's progress: jobs done (upper bits) and whether a run is under way (bit
    // 0). On a line of its own: claimers write it while its thread reads only its own.
    struct alignas(64) RunState {
        std::atomic<uint64_t> word{0};
    };
    // Counters that change at different rates sit on lines of their own.
    struct alignas(64) Counter {
        std::atomic<uint32_t> value{0};
    };

    std::array<RunState, RUNS> runs_;
    std::array<rt::Ref<GenJob>, SLOTS> slots_;
    alignas(64) std::atomic<uint64_t> posted_{0};
    // Bumped with each post; idle workers wait on it.
    Counter postTick_;
    // Runs finished, wrapping; the caller waits on it.
    Counter finished_;
    Counter sleepers_;
    Counter awake_;
    std::atomic<bool> callerBlocked_{false};
    // Runs consumed by waits (caller's side only).
    uint32_t consumed_ = 0;
    // Serialises posters and waits: the pool has one caller, the thread that made it.
    std::mutex caller_;
    // How many workers keep looking for work between jobs, and how many threads (those and
    // the caller) share the runs of a job.
    int32_t spinners_;
    int32_t sharers_;

    GenPool();
    // Claims and does one run, trying first the GenThreads that this thread usually does
    // (first, first + stride, ...), so their scratch stays in one core's cache, then any;
    // false when nothing can be claimed.
    bool runOne(int32_t first, int32_t stride);
    // The caller's part: unclaimed runs until done() holds, blocking only while every
    // run left is under way elsewhere.
    template <class Done>
    void helpUntil(Done done);
    bool tryRun(int32_t i);
    bool claimable() const;
    bool allDone(uint64_t job) const;
    // Bounded look for a change of counter c away from seen; true when it changed.
    static bool spinFor(const Counter& c, uint32_t seen);
    void wakeWorkers();
    // Waits (bounded spin, then blocking) until a run finishes after `seen` was read.
    void awaitFinish(uint32_t seen);
};

}  // namespace quonda::voxels::world
