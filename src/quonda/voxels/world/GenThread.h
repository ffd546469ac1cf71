#pragma once

#include <atomic>
#include <cstdint>

#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Quads.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/TypedArray.h"

namespace platform {
class Thread;
}

namespace quonda::voxels::world {

// One worker of the mesher pool: its slice (-1 to 15) and its private scratch, handed to
// every job it runs. The scratch is reused from job to job without clearing.
class GenThread : public rt::RefObj {
    RT_CLASS(GenThread)
public:
    static constexpr int32_t CACHE = 16;

    int32_t slice = 0;
    rt::Ref<Quads> quads;
    rt::Ref<quonda::renderer::Point> point1, point2, point3;
    rt::Ref<rt::Uint32Array> quadCache;
    rt::Ref<rt::Uint32Array> q;
    rt::Ref<rt::Uint32Array> x;
    rt::Dynamic params;
    rt::Dynamic parent;
    rt::Dynamic me;

    // The scratch only; the pool starts the thread (start()).
    GenThread(int32_t slice = 0, rt::Dynamic parent = rt::Dynamic());
    ~GenThread() override;

    // The worker loop (only on the worker's own thread: elsewhere a script error, since it
    // would block the caller for good): runs each job posted to this worker, then counts one reply for the
    // pool, until a null message ends it. Replies go to the pool's own count, not to the
    // message queue of `parent`, so a wait consumes nothing else sent to that thread.
    void run();

    // Creates the worker's thread running run(), kept in `me`.
    void start();
    // Posts a job (or null, which ends the worker).
    void post(const rt::Dynamic& job);
    // Calls done until it answers true, yielding between calls, for a short while; false
    // when the time ran out first. Pool threads look for work and replies this way before
    // they sleep, since a mesh job lasts only tens of microseconds.
    template <class F>
    static bool spinUntil(F done) {
        const auto end = spinDeadline();
        do {
            if (done()) return true;
            yieldNow();
        } while (!spinExpired(end));
        return done();
    }
    static int64_t spinDeadline();
    static bool spinExpired(int64_t deadline);
    static void yieldNow();

    // Raises a script error when by-name writes left the scratch unusable, before a job
    // reads it.
    void checkScratch() const;

private:
    void loop();

    // The worker's thread and message queue; `me` by name.
    rt::Ref<platform::Thread> worker_;
    // Jobs posted and not yet taken, so the worker can look for one without the queue.
    std::atomic<int32_t> pending_{0};
};

}  // namespace quonda::voxels::world
