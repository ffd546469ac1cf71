/*
 * Runs script jobs on worker threads and checks where their errors and messages go. An error
 * raised in a job has to come back to the main thread, where it reaches the installed critical
 * error hook or, with no hook, leaves the pump as an exception. Hook and jobs write into members
 * of the fixture, so a test waits on a flag or a count before it reads them.
 */
#include "quonda/common/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Thread.h"
#include "quonda/app/Application.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"

namespace quonda::common {

using app::Application;

namespace {

class WorkerThreadTest : public ::testing::Test {
protected:
    // The hook lives in Application, not in the fixture, and captures this; left installed it
    // would point at a destroyed object during the next test.
    void TearDown() override { Application::setCriticalError(rt::Dynamic()); }

    // The hook the console would install; records the error and the thread it ran on.
    void installHook() {
        Application::setCriticalError(rt::makeFunction(
            [this](rt::Args args) {
                std::lock_guard<std::mutex> lock(m);
                errors.push_back(args[0]);
                threads.push_back(std::this_thread::get_id());
                return rt::Dynamic();
            },
            1));
    }
    size_t errorCount() {
        std::lock_guard<std::mutex> lock(m);
        return errors.size();
    }
    // A job that marks its end (also when it fails) and then raises error when it is set.
    rt::Dynamic job(rt::Dynamic error = rt::Dynamic()) {
        return rt::makeFunction(
            [this, error](rt::Args) {
                // Set before the raise, so a waiting test wakes for a failing job too. It says
                // that the body ran, not that its error has been queued yet.
                finished = true;
                if (!error.isNull()) rt::throwValue(error);
                return rt::Dynamic();
            },
            0);
    }
    static bool waitFor(const std::atomic<bool>& flag) {
        return testsupport::pumpUntil([&] { return flag.load(); });
    }

    std::mutex m;
    std::vector<rt::Dynamic> errors;
    std::vector<std::thread::id> threads;
    std::atomic<bool> finished{false};
};

TEST_F(WorkerThreadTest, AJobThatReturnsReportsNothing) {
    installHook();
    Thread::create(job());
    ASSERT_TRUE(waitFor(finished));
    // The flag goes up before the job has returned, so the pause gives a mistaken report time to
    // be queued for the pump below.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    platform::MainThread::pump();
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(WorkerThreadTest, AWorkerErrorReachesTheHookOnTheMainThread) {
    installHook();
    Thread::create(job(rt::Dynamic("boom")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return errorCount() == 1; }));
    EXPECT_EQ(errors[0].stringView(), "boom");
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    // A null job fails inside the guard the same way.
    Thread::create(rt::Dynamic());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return errorCount() == 2; }));
    EXPECT_EQ(rt::toText(errors[1]).view(), rt::kNullFunctionPointer);
}

TEST_F(WorkerThreadTest, WithoutAHookTheWorkerErrorIsRaisedOnTheMainThread) {
    Thread::create(job(rt::Dynamic(42)));
    ASSERT_TRUE(waitFor(finished));
    bool raised = false;
    testsupport::pumpUntil([&] {
        // Without a hook the error comes out of pump itself, so it has to be caught inside the
        // condition for the polling to end normally.
        try {
            platform::MainThread::pump();
        } catch (const rt::ScriptException& e) {
            raised = rt::toInt(e.value()) == 42;
        }
        return raised;
    });
    EXPECT_TRUE(raised);
}

TEST_F(WorkerThreadTest, WrapReportsOnTheCallingThread) {
    installHook();
    Thread::wrap(job(rt::Dynamic("here")));
    // No pumping comes before this check: wrap runs the job and the hook within the call.
    ASSERT_EQ(errorCount(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    Application::setCriticalError(rt::Dynamic());
    try {
        Thread::wrap(job(rt::Dynamic("again")));
        FAIL() << "no exception";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(e.value().stringView(), "again");
    }
    EXPECT_NO_THROW(Thread::wrap(job()));
}

TEST_F(WorkerThreadTest, WorkersReadTheMessagesSentToTheirHandle) {
    // A plain vector is enough: the worker stops writing before it sets done, and the test reads
    // it after seeing done.
    std::vector<int32_t> got;
    std::atomic<bool> done{false};
    const rt::Dynamic handle = Thread::create(rt::makeFunction(
        [&](rt::Args) {
            for (;;) {
                const rt::Dynamic v = Thread::readMessage();
                if (v.isNull()) break;
                got.push_back(rt::toInt(v));
            }
            done = true;
            return rt::Dynamic();
        },
        0));
    auto* worker = handle.as<platform::Thread>();
    ASSERT_NE(worker, nullptr);
    for (int32_t v : {3, 1, 2}) worker->sendMessage(rt::Dynamic(v));
    worker->sendMessage(rt::Dynamic());
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(got, (std::vector<int32_t>{3, 1, 2}));
    // Nothing was sent to the main thread itself, and the worker's messages do not show up here.
    EXPECT_TRUE(Thread::readMessage(false).isNull());
}

}  // namespace
}  // namespace quonda::common
