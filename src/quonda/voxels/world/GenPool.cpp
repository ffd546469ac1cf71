#include "quonda/voxels/world/GenPool.h"

#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"

namespace quonda::voxels::world {

namespace {

// How long an idle worker, or the waiting caller, looks for work before it sleeps: a little
// more than the gap between two chunks meshed back to back.
constexpr auto kSpinTime = std::chrono::microseconds(100);

// The cores this process may run on (taskset and cgroups included).
int32_t usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

// Marks the calling thread as running pool work for as long as it lives, so a job that
// tries to start or wait on the pool is refused wherever it runs.
class OnWorker {
public:
    OnWorker() : was_(GenerateChunk::enterWorker(true)) {}
    ~OnWorker() { GenerateChunk::enterWorker(was_); }
    OnWorker(const OnWorker&) = delete;
    OnWorker& operator=(const OnWorker&) = delete;

private:
    bool was_;
};

}  // namespace

GenPool& GenPool::get() {
    static GenPool* const pool = new GenPool();
    return *pool;
}

GenPool::GenPool() {
    spinners_ = std::clamp(usableCores() - 1, 1, RUNS - 1);
    sharers_ = spinners_ + 1;
}

void GenPool::post(rt::Ref<GenJob> job) {
    std::lock_guard<std::mutex> g(caller_);
    const uint64_t next = posted_.load() + 1;
    // The slot is free once every GenThread has done the job that used it last.
    if (next > SLOTS) helpUntil([&] { return allDone(next - SLOTS); });
    slots_[next % SLOTS] = std::move(job);
    posted_.store(next);
    postTick_.value.fetch_add(1);
    wakeWorkers();
}

void GenPool::wait() {
    std::lock_guard<std::mutex> g(caller_);
    const uint32_t target = consumed_ + RUNS;
    helpUntil([&] { return static_cast<int32_t>(finished_.value.load() - target) >= 0; });
    consumed_ = target;
    // What finished jobs hold goes now, not when their slot is next used.
    for (uint64_t job = posted_.load(), k = 0; job > 0 && k < SLOTS; --job, ++k)
        if (slots_[job % SLOTS] && allDone(job)) slots_[job % SLOTS] = nullptr;
}

template <class Done>
void GenPool::helpUntil(Done done) {
    OnWorker mark;
    for (;;) {
        const uint32_t seen = finished_.value.load();
        if (done()) return;
        if (runOne(sharers_ - 1, sharers_)) continue;
        awaitFinish(seen);
    }
}

void GenPool::serve(int32_t self) {
    const bool spinner = self < spinners_;
    const int32_t stride = spinner ? sharers_ : RUNS;
    awake_.value.fetch_add(1);
    for (;;) {
        const uint32_t seen = postTick_.value.load();
        if (runOne(self, stride)) continue;
        if (spinner && spinFor(postTick_, seen)) continue;
        // Counted as a sleeper before the last look: a poster either sees the count or
        // its job is seen here, and a post since `seen` ends the wait at once.
        sleepers_.value.fetch_add(1);
        awake_.value.fetch_sub(1);
        if (!claimable()) postTick_.value.wait(seen);
        awake_.value.fetch_add(1);
        sleepers_.value.fetch_sub(1);
    }
}

bool GenPool::runOne(int32_t first, int32_t stride) {
    for (int32_t i = first; i < RUNS; i += stride)
        if (tryRun(i)) return true;
    for (int32_t k = 1; k < RUNS; ++k)
        if (tryRun((first + k) % RUNS)) return true;
    return false;
}

bool GenPool::tryRun(int32_t i) {
    std::atomic<uint64_t>& word = runs_[static_cast<size_t>(i)].word;
    uint64_t w = word.load(std::memory_order_acquire);
    if (w & 1) return false;
    const uint64_t next = (w >> 1) + 1;
    if (next > posted_.load(std::memory_order_acquire)) return false;
    if (!word.compare_exchange_strong(w, w | 1, std::memory_order_acq_rel)) return false;
    GenerateChunk::thread(i)->runJob(slots_[next % SLOTS].get());
    word.store(next << 1, std::memory_order_release);
    finished_.value.fetch_add(1);
    if (callerBlocked_.load()) finished_.value.notify_all();
    return true;
}

bool GenPool::claimable() const {
    const uint64_t posted = posted_.load();
    for (const RunState& r : runs_) {
        const uint64_t w = r.word.load();
        if (!(w & 1) && (w >> 1) < posted) return true;
    }
    return false;
}

bool GenPool::allDone(uint64_t job) const {
    for (const RunState& r : runs_)
        if ((r.word.load() >> 1) < job) return false;
    return true;
}

bool GenPool::spinFor(const Counter& c, uint32_t seen) {
    // Yielding rather than pausing: on a crowded machine the thread we wait for may be
    // queued behind us, and a spin that only pauses burns the share of the processor that
    // it needs (measured: pausing for 300 us halved the throughput of a loaded machine).
    const auto end = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        if (c.value.load(std::memory_order_relaxed) != seen) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::yield();
    }
}

void GenPool::wakeWorkers() {
    if (sleepers_.value.load() > 0 && awake_.value.load() < static_cast<uint32_t>(spinners_))
        postTick_.value.notify_all();
}

void GenPool::awaitFinish(uint32_t seen) {
    if (spinFor(finished_, seen)) return;
    callerBlocked_.store(true);
    finished_.value.wait(seen);
    callerBlocked_.store(false);
}

}  // namespace quonda::voxels::world
