#pragma once

#include <cstdint>
#include <vector>

#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Quads.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/TypedArray.h"

namespace platform {
class Thread;
}

namespace quonda::voxels::world {

class GenJob;

// One worker of the mesher pool: its slice (-1 to 15) and its private scratch, handed to
// every job it runs. The scratch is reused from job to job without clearing. A run may be
// done by another pool thread, or by the waiting caller, when this worker's thread is not
// free (GenPool); it still sees this scratch, one run at a time and in order.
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

    // The mesher's vertices of the current slice, written to the shared output in one go
    // when the slice is done (C++ only): staged counts the vertices held.
    std::vector<float> stagedVertices;
    int32_t staged = 0;

    // The scratch only; the pool starts the thread (start()).
    GenThread(int32_t slice = 0, rt::Dynamic parent = rt::Dynamic());
    ~GenThread() override;

    // The worker loop (only on the worker's own thread: elsewhere a script error, since it
    // would block the caller for good): does runs of posted jobs, its own first, for as long
    // as the process lives. Finished runs are counted by the pool itself, not sent to the
    // message queue of `parent`, so a wait consumes nothing else sent to that thread.
    void run();

    // Creates the worker's thread running run(), kept in `me`.
    void start();
    // Runs one job with this scratch, on whichever pool thread claimed it. A failure goes
    // to the console and still counts as done, so the waiting caller returns.
    void runJob(const GenJob* job);

    // Raises a script error when by-name writes left the scratch unusable, before a job
    // reads it.
    void checkScratch() const;

private:
    void loop();

    // The worker's thread; `me` by name.
    rt::Ref<platform::Thread> worker_;
};

}  // namespace quonda::voxels::world
