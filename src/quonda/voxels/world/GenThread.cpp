#include "quonda/voxels/world/GenThread.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Thread.h"
#include "quonda/voxels/world/GenJob.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/TraceLine.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

namespace {

// How long an idle worker, or the waiting caller, looks for work before it sleeps.
constexpr int64_t kSpinMicros = 200;

rt::Ref<rt::Uint32Array> zeros(int32_t n) {
    return rt::make<rt::Uint32Array>(n);
}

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
      parent(std::move(parent_)) {}

GenThread::~GenThread() = default;

void GenThread::checkScratch() const {
    if (!quads || !holds(quadCache, CACHE) || !holds(q, 3) || !holds(x, 3))
        rt::throwError("GenThread: scratch replaced by a value of another kind or size");
}

void GenThread::start() {
    if (worker_) return;
    // The worker keeps its GenThread alive for as long as it runs.
    rt::Ref<GenThread> self(this);
    worker_ = platform::Thread::create([self] { self->loop(); });
    me = rt::Dynamic(worker_);
}

void GenThread::post(const rt::Dynamic& job) {
    if (!worker_) start();
    worker_->sendMessage(job);
    ++pending_;
    GenerateChunk::wakeWorkers(true);
}

int64_t GenThread::spinDeadline() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() + kSpinMicros;
}

bool GenThread::spinExpired(int64_t deadline) {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() >= deadline;
}

void GenThread::pause() {
#if defined(__x86_64__) || defined(__i386__)
    for (int i = 0; i < 32; ++i) __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void GenThread::yieldNow() {
    std::this_thread::yield();
}

void GenThread::run() {
    if (!worker_ || platform::Thread::current() != worker_)
        rt::throwError("GenThread.run runs only on its own worker thread");
    loop();
}

bool GenThread::hasWork() const {
    return pending_.load() > 0 || GenerateChunk::hasJobAfter(seen_);
}

void GenThread::loop() {
    GenerateChunk::enterWorker();
    for (;;) {
        // Read before looking for work: a job posted after this look changes the word and
        // ends the sleep at once.
        const uint32_t word = GenerateChunk::wakeWord();
        if (pending_.load() > 0) {
            // A job or the end sent to this worker alone.
            rt::Dynamic message = platform::Thread::readMessage(true);
            --pending_;
            if (message.isNull()) return;
            runJob(message.as<GenJob>());
            continue;
        }
        if (GenerateChunk::hasJobAfter(seen_)) {
            const uint32_t gen = ++seen_;
            GenerateChunk::awaitPrevious(gen);
            const GenJob* job = nullptr;
            while (GenThread* w = GenerateChunk::claimWorker(gen, slice + 1, job)) {
                w->runJob(job);
                GenerateChunk::finishJob(gen);
            }
            continue;
        }
        // Workers past the spinners sleep at once: awake ones claim their runs.
        if (slice + 1 >= GenerateChunk::spinners() || !spinUntil([this] { return hasWork(); }))
            GenerateChunk::sleepWorker(word, [this] { return hasWork(); });
    }
}

// Runs one job; a job that fails still counts as done, so the waiting caller returns.
void GenThread::runJob(const GenJob* job) {
    try {
        if (!job) throw std::runtime_error("not a native job");
        job->run(this);
    } catch (const rt::ScriptException& e) {
        reportFailure(slice, e.what());
    } catch (const std::exception& e) {
        reportFailure(slice, e.what());
    } catch (...) {
        reportFailure(slice, "unknown error");
    }
    GenerateChunk::reply();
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
