/*
 * Exercises the main-thread task queue, the per-thread message queues and the script mutex, with
 * real second threads. Tests that post tasks first call MainThread::pump() to drain whatever is
 * still queued, since the queue is shared between tests. A worker writes its plain variables first
 * and sets an atomic flag last, and the test reads them only after waitFor or join.
 */
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/MainThread.h"
#include "platform/Mutex.h"
#include "platform/System.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace platform {
namespace {

// Waits (bounded) for a flag another thread sets.
bool waitFor(const std::atomic<bool>& flag) {
    // The five-second limit turns a hang into a failed assertion; a steady clock is not moved by
    // changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reads the flag once more, so one set right at the deadline still counts; false means time
    // ran out.
    return flag;
}

TEST(MainThreadTest, PumpRunsWhatWasQueuedInOrderAndKeepsTheRestOnAnError) {
    MainThread::pump();
    std::vector<std::string> ran;
    MainThread::post([&] {
        ran.push_back("a");
        // Posted while pumping: waits for the next pump.
        MainThread::post([&] { ran.push_back("late"); });
    });
    // The exception leaves pump() after "a", so "b" must stay queued for the next call.
    MainThread::post([&] { throw std::runtime_error("bad"); });
    MainThread::post([&] { ran.push_back("b"); });
    EXPECT_THROW(MainThread::pump(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    // The throwing task is already gone. What remains is "b" and then "late", which was queued
    // behind it during the first pump.
    EXPECT_EQ(MainThread::pump(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "late"}));
}

TEST(MainThreadTest, OnlyTheMainThreadPumps) {
    MainThread::pump();
    std::atomic<bool> ran{false};
    std::thread([&] {
        MainThread::post([&] { ran = true; });
        EXPECT_FALSE(MainThread::isCurrent());
        // Off the main thread pump() returns 0 and leaves the task queued, so the later pump can
        // still run it.
        EXPECT_EQ(MainThread::pump(), 0u);
    }).join();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(MainThread::isCurrent());
    MainThread::pump();
    EXPECT_TRUE(ran);
}

#ifndef NDEBUG
// A debug build stops at once, naming the function, where a main-thread-only function runs
// on another thread; on the main thread the check lets it through.
void mainThreadOnlyWork() {
    QUONDA_MAIN_THREAD();
}

TEST(MainThreadTest, TheDebugGuardStopsMainThreadOnlyWorkOnAnotherThread) {
    mainThreadOnlyWork();
    // The threadsafe style runs the test program afresh for the death check instead of only
    // forking, which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread(mainThreadOnlyWork).join(), "mainThreadOnlyWork runs on the main thread only");
}
#endif

TEST(MainThreadTest, TheFrameLoopPumpsOncePerFrameBeforeItsListeners) {
    MainThread::pump();
    SystemOptions options;
    options.backend = BackendKind::Fake;
    System::start(options);
    std::vector<std::string> order;
    int frame = 0;
    // The listener captures order and frame by reference, so both must outlive the frame loop.
    System::notifyOnFrames([&](std::span<Framebuffer* const>) {
        ++frame;
        order.push_back("frame " + std::to_string(frame));
        // Posted during frame 1: delivered at the start of frame 2, not inside frame 1.
        if (frame == 1) MainThread::post([&] { order.push_back("task"); });
    });
    System::run(2);
    System::shutdown();
    EXPECT_EQ(order, (std::vector<std::string>{"frame 1", "task", "frame 2"}));
}

TEST(ThreadMessagesTest, ValuesArriveInOrderAndReadsWaitOrNot) {
    std::atomic<bool> started{false}, done{false};
    std::vector<int32_t> got;
    // Starts non-null, so the null seen later must come from the read.
    rt::Dynamic emptyRead = rt::Dynamic(1);
    rt::Ref<Thread> worker = Thread::create([&] {
        // With false the read returns null on an empty queue; nothing is sent before started is
        // set.
        emptyRead = Thread::readMessage(false);
        started = true;
        for (int i = 0; i < 3; ++i) got.push_back(rt::toInt(Thread::readMessage(true)));
        done = true;
    });
    ASSERT_TRUE(waitFor(started));
    EXPECT_TRUE(emptyRead.isNull());
    // The worker is now blocked in its read until these arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    for (int32_t v : {7, 8, 9}) worker->sendMessage(rt::Dynamic(v));
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(got, (std::vector<int32_t>{7, 8, 9}));
}

TEST(ThreadMessagesTest, EachThreadReadsOnlyItsOwnQueue) {
    // Queued before the worker starts, so a queue shared by both threads would hand "mine" to the
    // worker.
    Thread::current()->sendMessage(rt::Dynamic("mine"));
    std::atomic<bool> done{false};
    rt::Dynamic seen = rt::Dynamic(1);
    Thread::create([&] {
        seen = Thread::readMessage(false);
        done = true;
    });
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(Thread::readMessage(false).stringView(), "mine");
    EXPECT_TRUE(Thread::readMessage(false).isNull());
}

TEST(MutexTest, MisuseIsAScriptErrorNotUndefinedBehaviour) {
    auto m = rt::make<Mutex>();
    EXPECT_THROW(m->unlock(), rt::ScriptException);
    m->lock();
    // The holder locking again gets an error instead of waiting for itself forever, and tryLock
    // refuses it too.
    EXPECT_THROW(m->lock(), rt::ScriptException);
    EXPECT_FALSE(m->tryLock());
    // Starts true, so false can only come from the other thread's failed tryLock.
    bool otherGot = true;
    std::thread([&] {
        otherGot = m->tryLock();
        EXPECT_THROW(m->unlock(), rt::ScriptException);
    }).join();
    EXPECT_FALSE(otherGot);
    m->unlock();
    // The refused attempts left no extra lock count: one unlock was enough to free the mutex.
    EXPECT_TRUE(m->tryLock());
    m->unlock();
}

}  // namespace
}  // namespace platform
