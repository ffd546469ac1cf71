/*
 * Checks the mesher's worker pool: a job posted with beginThreads runs once on every worker, and
 * waitThreads returns when they have replied. The workers run side by side, so jobs that write to
 * shared members take a mutex, while the test thread mostly reads the results after the matching
 * wait. Every post is paired with one wait, also when several posts are queued. Errors thrown
 * inside a job come out as traced lines once TraceOutput::pump has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "WorldFixture.h"
#include "platform/Thread.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"

namespace quonda::voxels::world {
namespace {

class PoolTest : public testing::WorldTest {
protected:
    // What a job saw, per run.
    std::mutex lock;
    std::vector<int32_t> slices;
    std::vector<GenThread*> workers;

    GenerateChunk::Job record() {
        return [this](GenThread* t) {
            std::lock_guard<std::mutex> g(lock);
            slices.push_back(t->slice);
            workers.push_back(t);
        };
    }
    std::vector<int32_t> sortedSlices() {
        std::vector<int32_t> s = slices;
        std::sort(s.begin(), s.end());
        return s;
    }
    // Slices run from -1 to 15, seventeen in all, because worker i has slice i - 1.
    static std::vector<int32_t> everySlice() {
        std::vector<int32_t> s;
        for (int32_t i = -1; i <= 15; ++i) s.push_back(i);
        return s;
    }
};

TEST_F(PoolTest, EachSliceRunsOnceAndTheWaitReturns) {
    GenerateChunk::beginThreads(record());
    GenerateChunk::waitThreads();
    EXPECT_EQ(sortedSlices(), everySlice());
    for (int32_t i = 0; i < GenerateChunk::THREADS; ++i) {
        GenThread* t = GenerateChunk::thread(i);
        EXPECT_EQ(t->slice, i - 1);
        EXPECT_NE(t->me.as<platform::Thread>(), nullptr);
        EXPECT_EQ(t->parent.as<platform::Thread>(), platform::Thread::current().get());
    }
}

TEST_F(PoolTest, JobsQueueAndKeepTheirWorkersAndScratch) {
    // Each worker stamps its own scratch with a different number, from 99 for slice -1 to 115 for
    // slice 15, so scratch shared between workers would show.
    GenerateChunk::beginThreads([](GenThread* t) { t->quadCache->data[0] = static_cast<uint32_t>(t->slice + 100); });
    GenerateChunk::beginThreads(record());  // queued behind the first on every worker
    GenerateChunk::waitThreads();
    GenerateChunk::waitThreads();
    EXPECT_EQ(sortedSlices(), everySlice());
    const std::vector<GenThread*> first = workers;
    // The stamps outlive the second job, so scratch is neither cleared nor exchanged between jobs.
    for (GenThread* t : first) EXPECT_EQ(t->quadCache->data[0], static_cast<uint32_t>(t->slice + 100));

    workers.clear();
    slices.clear();
    GenerateChunk::beginThreads(record());
    GenerateChunk::waitThreads();
    std::vector<GenThread*> a = first, b = workers;
    // Workers reach the lock in no fixed order, so the two runs are compared as sorted sets of
    // pointers.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

// More jobs queued than the pool keeps at once: the poster waits for room, and each worker's
// scratch still sees its jobs one at a time and in order.
TEST_F(PoolTest, ManyQueuedJobsRunInOrderOnEachWorker) {
    constexpr uint32_t kJobs = 150;
    // Job 0 expects to find 0 here, so the word is set before anything is posted.
    for (int32_t i = 0; i < GenerateChunk::THREADS; ++i) GenerateChunk::thread(i)->quadCache->data[1] = 0;
    int32_t outOfOrder = 0;
    // n is copied into each job because the loop moves on while jobs are still queued. The
    // reference to outOfOrder holds because all the waits come before the end of the test.
    for (uint32_t n = 0; n < kJobs; ++n)
        GenerateChunk::beginThreads([n, &outOfOrder, this](GenThread* t) {
            // The word names the job due next: job n finds n and leaves n + 1, so 150 jobs end at
            // 150. It needs no lock, since it belongs to one worker; the shared counter does.
            uint32_t& last = t->quadCache->data[1];
            if (last != n) {
                std::lock_guard<std::mutex> g(lock);
                ++outOfOrder;
            }
            last = n + 1;
        });
    for (uint32_t n = 0; n < kJobs; ++n) GenerateChunk::waitThreads();
    EXPECT_EQ(outOfOrder, 0);
    for (int32_t i = 0; i < GenerateChunk::THREADS; ++i) EXPECT_EQ(GenerateChunk::thread(i)->quadCache->data[1], kJobs);
}

// Workers take up a posted job by themselves: the caller need not wait for it to be done.
TEST_F(PoolTest, WorkersRunAJobNobodyWaitsFor) {
    std::condition_variable changed;
    int32_t runs = 0;
    GenerateChunk::beginThreads([&](GenThread*) {
        std::lock_guard<std::mutex> g(lock);
        ++runs;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> g(lock);
        // The predicate also covers workers that finished before this wait began. Twenty seconds
        // is the limit for failing, not the expected time.
        EXPECT_TRUE(changed.wait_for(g, std::chrono::seconds(20), [&] { return runs == GenerateChunk::THREADS; }));
    }
    // The job refers to locals of this test, and its replies must be taken before the next test
    // waits.
    GenerateChunk::waitThreads();
    EXPECT_EQ(runs, GenerateChunk::THREADS);
}

TEST_F(PoolTest, AThrowingJobStillReplies) {
    GenerateChunk::beginThreads([](GenThread* t) {
        // One standard exception and one script error, as both kinds must end in a reply and a
        // traced line.
        if (t->slice == 3) throw std::runtime_error("broken job");
        if (t->slice == 4) rt::throwError("script-side failure");
    });
    GenerateChunk::waitThreads();  // returns: every worker replied
    common::TraceOutput::pump();
    // The two workers may fail in either order, so the lines are sorted before comparing.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Error in mesher worker 3: broken job",
                                               "Error in mesher worker 4: script-side failure"}));
    // The pool still works afterwards.
    GenerateChunk::beginThreads(record());
    GenerateChunk::waitThreads();
    EXPECT_EQ(sortedSlices(), everySlice());
}

TEST_F(PoolTest, AWaitConsumesNothingSentToTheCallingThread) {
    // Put in this thread's own message queue before the wait, which must not take it for a
    // worker's reply.
    platform::Thread::current()->sendMessage(rt::Dynamic("asset done"));
    GenerateChunk::beginThreads([](GenThread*) {});
    GenerateChunk::waitThreads();
    EXPECT_EQ(rt::toText(platform::Thread::readMessage(false)).str(), "asset done");
}

TEST_F(PoolTest, WorkersCannotWaitOnTheirOwnPool) {
    GenerateChunk::beginThreads([](GenThread* t) {
        // Only slice 0 tries to wait, so one error line is expected. The refusal is thrown inside
        // the job, so this worker still replies and the outer wait returns.
        if (t->slice == 0) GenerateChunk::waitThreads();
    });
    GenerateChunk::waitThreads();
    common::TraceOutput::pump();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Error in mesher worker 0: GenerateChunk: a worker cannot wait for its own pool");
}

TEST_F(PoolTest, RunByNameOnlyOnTheWorker) {
    GenThread* t = GenerateChunk::thread(0);
    EXPECT_THROW(call(rt::Dynamic(t), "run"), rt::ScriptException);
}

TEST_F(PoolTest, ScratchReplacedByNameIsRefusedNotOverrun) {
    GenThread* t = GenerateChunk::thread(5);
    // Holds the real array while a two-element one stands in its place, so that it can be put back
    // below.
    const rt::Dynamic keep(t->quadCache);
    rt::writeMember(rt::Dynamic(t), "quadCache", rt::Dynamic(rt::make<rt::Uint32Array>(2)), true);
    auto list = grid(1, 1, 1);
    auto c = chunkIn(list, 0, 0, 0);
    c->fill(solid());
    // The chunk is meshed on worker 5, whose slice is 4, hence the number in the message.
    GenerateChunk::generateCustom(c.get());
    t->quadCache = rt::Ref<rt::Uint32Array>(keep.as<rt::Uint32Array>());
    common::TraceOutput::pump();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Error in mesher worker 4: GenThread: scratch replaced by a value of another kind or size");
    // With the scratch restored the same worker meshes again: a lone solid block has 6 faces of 4
    // vertices.
    EXPECT_EQ(GenerateChunk::generateCustom(c.get())->vertexCount, 24);
}

}  // namespace
}  // namespace quonda::voxels::world
