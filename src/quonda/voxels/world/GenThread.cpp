/*
 * Gives each mesher slice its scratch memory and a thread, and runs pool jobs with that scratch.
 * start creates the thread, which marks itself as a worker and then stays in the pool's serve
 * loop. The pool calls runJob for each run it claims, from whichever thread claimed it, so slice
 * and scratch belong to this object and not to the running thread.
 */
#include "quonda/voxels/world/GenThread.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/Thread.h"
#include "quonda/voxels/world/GenJob.h"
#include "quonda/voxels/world/GenPool.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/TraceLine.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

namespace {

rt::Ref<rt::Uint32Array> zeros(int32_t n) {
    return rt::make<rt::Uint32Array>(n);
}

// A null array fails as well as one of the wrong length.
bool holds(const rt::Ref<rt::Uint32Array>& a, int32_t n) {
    return a && a->length() == n;
}

// A job that fails still counts as done, so the waiting caller returns; the failure
// goes to the console.
void reportFailure(int32_t slice, const std::string& what) {
    traceLine("Error in mesher worker " + std::to_string(slice) + ": " + what, "GenThread", "run", __LINE__);
}

}  // namespace

GenThread::GenThread(int32_t slice_, rt::Dynamic parent_)
    : slice(slice_),
      quads(rt::make<Quads>()),
      point1(rt::make<quonda::renderer::Point>()),
      point2(rt::make<quonda::renderer::Point>()),
      point3(rt::make<quonda::renderer::Point>()),
      quadCache(zeros(CACHE)),
      q(zeros(3)),
      x(zeros(3)),
      params(rt::Dynamic(rt::make<rt::AnonObj>())),
      parent(std::move(parent_)),
      // The most one slice stages: on each axis a quad per cell pair and the shaped
      // faces of 16 rows.
      stagedVertices(static_cast<size_t>(3 * (Quads::LEN + 16 * CACHE) * 4 * GenerateChunk::FLOATS_PER_VERTEX)) {}

GenThread::~GenThread() = default;

void GenThread::checkScratch() const {
    if (!quads || !holds(quadCache, CACHE) || !holds(q, 3) || !holds(x, 3))
        rt::throwError("GenThread: scratch replaced by a value of another kind or size");
}

void GenThread::start() {
    // beginThreads calls this before every job, so a repeated call has to do nothing.
    if (worker_) return;
    // The worker keeps its GenThread alive for as long as it runs.
    rt::Ref<GenThread> self(this);
    worker_ = platform::Thread::create([self] { self->loop(); });
    me = rt::Dynamic(worker_);
}

void GenThread::run() {
    if (!worker_ || platform::Thread::current() != worker_)
        rt::throwError("GenThread.run runs only on its own worker thread");
    loop();
}

void GenThread::loop() {
    GenerateChunk::enterWorker(true);
    // The pool numbers its GenThreads from 0 while slices start at -1: slice -1 serves as 0 and
    // slice 15 as 16.
    GenPool::get().serve(slice + 1);
}

void GenThread::runJob(const GenJob* job) {
    try {
        // Nothing may be thrown past this method: the pool marks the run as finished only after it
        // returns, and a wait for a run left unfinished would not end.
        if (!job) throw std::runtime_error("not a native job");
        job->run(this);
    } catch (const rt::ScriptException& e) {
        reportFailure(slice, e.what());
    } catch (const std::exception& e) {
        reportFailure(slice, e.what());
    } catch (...) {
        reportFailure(slice, "unknown error");
    }
}

void GenThread::reflect(rt::ClassBuilder<GenThread>& c) {
    c.name("com.brellwick.quonda.voxels.world.GenThread")
        .noCtor()
        .field("slice", &GenThread::slice)
        .field("quads", &GenThread::quads)
        .field("point1", &GenThread::point1)
        .field("point2", &GenThread::point2)
        .field("point3", &GenThread::point3)
        .field("quadCache", &GenThread::quadCache)
        .field("q", &GenThread::q)
        .field("x", &GenThread::x)
        .field("params", &GenThread::params)
        .field("parent", &GenThread::parent)
        .field("me", &GenThread::me)
        .method("run", &GenThread::run);
}

}  // namespace quonda::voxels::world
