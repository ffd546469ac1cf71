/*
 * Drives the system through start, run and shutdown on a fake back end that records its calls, so
 * frames, time, quitting and dropped files are all under the test's control. Listeners registered
 * after a start are called from the loop inside run, and their effects are compared with the
 * recorded calls or with a log kept by the test. The system is shared static state: run needs a
 * start first, a second start needs a shutdown between, and shutdown discards listeners and
 * handlers. The fixture therefore shuts down after each test, whatever state the test left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FakeBackend.h"
#include "platform/Framebuffer.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using platform::FakeBackend;
using platform::Framebuffer;
using platform::System;
using platform::Window;
using platform::WindowMode;

namespace {

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.title = "quonda";
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
    }
    // Also runs after tests that have already shut down or ended in a failed run, so it relies on
    // a repeated shutdown being harmless.
    void TearDown() override { System::shutdown(); }

    // The reference is good only until the next shutdown, after which current() is null. A test
    // that restarts must take the new one.
    FakeBackend& start() {
        System::start(options);
        return *FakeBackend::current();
    }

    // A frame listener that draws as the frame driver does: begin, clear, end.
    static void clearTo(uint32_t argb) {
        System::notifyOnFrames([argb](std::span<Framebuffer* const> fbs) {
            auto& g4 = fbs[0]->g4();
            g4.begin();
            g4.clear(argb, std::nullopt, std::nullopt);
            g4.end();
        });
    }

    platform::SystemOptions options;
};

TEST_F(SystemTest, StartOpensWindowZeroAndCallsReadyWithIt) {
    Window* seen = nullptr;
    // The callback has run by the time start returns, which is why the pointer can be checked
    // straight away.
    System::start(options, [&](Window& w) { seen = &w; });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(Window::get(0), seen);
    EXPECT_EQ(Window::get(1), nullptr);
    EXPECT_EQ(seen->get_title(), "quonda");
    EXPECT_EQ(seen->get_width(), 1280);
    EXPECT_EQ(seen->get_height(), 720);
    EXPECT_EQ(seen->get_mode(), WindowMode::Windowed);
    EXPECT_EQ(FakeBackend::current()->calls, std::vector<std::string>{"start"});

    System::shutdown();
    EXPECT_FALSE(System::isRunning());
    EXPECT_EQ(Window::get(0), nullptr);
    EXPECT_EQ(FakeBackend::current(), nullptr);
}

TEST_F(SystemTest, RunDrawsEachFrameInOrderAndStopsAfterTheLimit) {
    FakeBackend& fake = start();
    std::vector<size_t> framebufferCounts;
    System::notifyOnFrames([&](std::span<Framebuffer* const> fbs) { framebufferCounts.push_back(fbs.size()); });
    clearTo(0xFF112233);

    // Listeners run in the order they were added, and the present follows them. Three frames give
    // "start" plus 3 x 4 calls, 13 entries in all.
    EXPECT_EQ(System::run(3), 3);
    EXPECT_EQ(fake.frames, 3);
    EXPECT_EQ(framebufferCounts, (std::vector<size_t>{1, 1, 1}));
    std::vector<std::string> frame = {"begin", "clear", "end", "present"};
    std::vector<std::string> expected = {"start"};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(fake.calls, expected);
    ASSERT_EQ(fake.clears.size(), 3u);
    EXPECT_EQ(fake.clears[2].argb, 0xFF112233u);
    EXPECT_FALSE(fake.clears[2].depth.has_value());
    EXPECT_FALSE(fake.clears[2].stencil.has_value());
}

TEST_F(SystemTest, RunEndsWhenTheUserQuitsStopIsCalledOrTheWindowIsDestroyed) {
    struct Case {
        const char* name;
        void (*atFrameTwo)();
        int expectedFrames;
    };
    // Each way of ending acts during frame two, and that frame is still finished and presented, so
    // the expected count is 2 and not 1.
    const Case cases[] = {
        // The quit request is seen by the next frame's event poll.
        {"quit", [] { FakeBackend::current()->requestQuit(); }, 2},
        {"stop", [] { System::stop(); }, 2},
        {"destroy", [] { Window::get(0)->destroy(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend& fake = start();
        int frame = 0;
        System::notifyOnFrames([&](std::span<Framebuffer* const>) {
            if (++frame == 2) c.atFrameTwo();
        });
        // No limit is given here, so the case's own action is the only thing that ends the loop.
        EXPECT_EQ(System::run(), c.expectedFrames);
        EXPECT_EQ(fake.frames, c.expectedFrames);
        System::shutdown();
    }
}

TEST_F(SystemTest, StopBeforeRunRunsNoFrameAndAFreshStartClearsIt) {
    start();
    // The stop is remembered although no loop is running, so the run that follows returns 0 at
    // once. The mark lasts until the next start, which clears it.
    System::stop();
    EXPECT_EQ(System::run(), 0);
    System::shutdown();
    start();
    EXPECT_EQ(System::run(2), 2);
}

TEST_F(SystemTest, ListenerAddedDuringAFrameRunsFromTheNextFrame) {
    start();
    int late = 0;
    bool added = false;
    System::notifyOnFrames([&](std::span<Framebuffer* const>) {
        if (added) return;
        added = true;
        // Added in frame 1, this listener is first called in frame 2 and again in frame 3, so
        // three frames give 2. The flag keeps the outer listener from adding another one each
        // frame.
        System::notifyOnFrames([&](std::span<Framebuffer* const>) { ++late; });
    });
    System::run(3);
    EXPECT_EQ(late, 2);
}

TEST_F(SystemTest, TimeComesFromTheBackEndAndIsZeroWhenStopped) {
    EXPECT_EQ(System::get_time(), 0.0);
    FakeBackend& fake = start();
    fake.setTime(1.5);
    EXPECT_EQ(System::get_time(), 1.5);
    fake.advanceTime(0.02);
    EXPECT_DOUBLE_EQ(System::get_time(), 1.52);
}

TEST_F(SystemTest, MisuseIsRefused) {
    EXPECT_THROW(System::run(), std::logic_error);
    start();
    EXPECT_THROW(System::start(options), std::logic_error);
    // The loop is running while a listener is called, so a nested run and a shutdown are both
    // refused. The errors are caught inside the listener, so the frame completes and the outer run
    // still returns 1.
    System::notifyOnFrames([](std::span<Framebuffer* const>) {
        EXPECT_THROW(System::run(1), std::logic_error);
        EXPECT_THROW(System::shutdown(), std::logic_error);
    });
    EXPECT_EQ(System::run(1), 1);
    EXPECT_TRUE(System::isRunning());
}

TEST_F(SystemTest, FrameErrorLeavesRunAndTheSystemCanStillShutDown) {
    FakeBackend& fake = start();
    System::notifyOnFrames([](std::span<Framebuffer* const>) { throw std::runtime_error("boom"); });
    EXPECT_THROW(System::run(5), std::runtime_error);
    // The fake counts a frame when it is presented, and the error leaves before that.
    EXPECT_EQ(fake.frames, 0);
    // The loop is no longer marked as running: a second run is allowed.
    EXPECT_THROW(System::run(5), std::runtime_error);
    System::shutdown();
    EXPECT_FALSE(System::isRunning());
}

// A script error that reaches the loop (a callback the engine called between frames) is
// reported by the handler and the frames go on: the failing task's later ones run in the
// next frame, the failing listener's frame is still presented. Without a handler it
// leaves run, as any error does, and shutdown forgets the handler.
TEST_F(SystemTest, AScriptErrorGoesToItsHandlerAndTheFramesGoOn) {
    FakeBackend& fake = start();
    std::vector<std::string> log;
    // The handler gets no argument: it is called while the error is being handled, and a bare
    // throw raises it again to reach its value. Calling it with no error in flight would end the
    // program.
    System::onScriptError([&log] {
        try {
            throw;
        } catch (const rt::ScriptException& e) {
            log.push_back("reported " + rt::toText(e.value()).str());
        }
    });
    // In frame 1 this task fails, which puts off the next task but not the listeners. Frame 2 runs
    // the next task, then the first listener fails, and the second listener still logs its
    // "frame". Frame 3 logs only "frame".
    platform::MainThread::post([] { rt::throwError("late fault"); });
    platform::MainThread::post([&log] { log.push_back("next task"); });
    int frame = 0;
    System::notifyOnFrames([&frame](std::span<Framebuffer* const>) {
        if (++frame == 2) rt::throwError("frame fault");
    });
    System::notifyOnFrames([&log](std::span<Framebuffer* const>) { log.push_back("frame"); });
    EXPECT_EQ(System::run(3), 3);
    EXPECT_EQ(fake.frames, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"reported late fault", "frame", "next task", "reported frame fault",
                                             "frame", "frame"}));
    System::shutdown();
    start();
    System::notifyOnFrames([](std::span<Framebuffer* const>) { rt::throwError("no handler"); });
    // Had the handler outlived the shutdown, the error would have been swallowed and run would
    // have returned 3.
    EXPECT_THROW(System::run(3), rt::ScriptException);
}

// Tasks due in the same frame run in turn; one whose script fails leaves the later ones to
// run in the next frame, in their order.
TEST_F(SystemTest, ADueTaskThatFailsLeavesTheLaterOnesDue) {
    start();
    std::vector<std::string> log;
    System::onScriptError([&log] { log.push_back("reported"); });
    // With a delay of 0 all four are due in frame 1. That frame logs "first" and "reported", and
    // frame 2 runs "third" and "fourth".
    platform::Scheduler::addTimeTask([&log] { log.push_back("first"); }, 0);
    platform::Scheduler::addTimeTask([] { rt::throwError("task fault"); }, 0);
    platform::Scheduler::addTimeTask([&log] { log.push_back("third"); }, 0);
    platform::Scheduler::addTimeTask([&log] { log.push_back("fourth"); }, 0);
    EXPECT_EQ(System::run(2), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "reported", "third", "fourth"}));
    // The failed task is gone too: it is not tried again.
    EXPECT_EQ(platform::Scheduler::pendingCount(), 0);
}

TEST_F(SystemTest, ShutdownNotifiesOnceAndReleasesTheWindowEvenWhenAListenerFails) {
    start();
    int notified = 0;
    System::notifyOnShutdown([&] {
        ++notified;
        // The window is still there for the listeners.
        EXPECT_NE(Window::get(0), nullptr);
        throw std::runtime_error("listener failed");
    });
    System::notifyOnShutdown([&] { ++notified; });
    // The error is held back until the second listener has been called and the window released,
    // and only then reaches the caller. That gives 2 notifications, and the later shutdown adds
    // none.
    EXPECT_THROW(System::shutdown(), std::runtime_error);
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(System::isRunning());
    System::shutdown();
    EXPECT_EQ(notified, 2);
}

// A frame listener hears once that its frame is on the screen: after that frame's present,
// before the next frame, and not again; one asked for during the call waits a frame more.
TEST_F(SystemTest, AfterPresentCallsOnceWhenThatFrameIsPresented) {
    FakeBackend& fake = start();
    std::vector<std::string> heard;
    int frame = 0;
    System::notifyOnFrames([&](std::span<Framebuffer* const>) {
        heard.push_back("frame " + std::to_string(frame));
        if (frame++ == 0)
            System::afterPresent([&] {
                // The fake's frame count has already gone up when this is called, so the first
                // frame, logged as "frame 0", is heard as "presented 1".
                heard.push_back("presented " + std::to_string(fake.frames));
                // Asked for after frame 0's present, so it waits for the present of frame 1 and
                // logs "presented 2". Nothing is asked for after that, so frame 2 has no line
                // following it.
                System::afterPresent([&] { heard.push_back("presented " + std::to_string(fake.frames)); });
            });
    });
    System::run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"frame 0", "presented 1", "frame 1", "presented 2", "frame 2"}));
}

TEST_F(SystemTest, ListenersDoNotOutliveTheRun) {
    start();
    int frames = 0;
    System::notifyOnFrames([&](std::span<Framebuffer* const>) { ++frames; });
    System::shutdown();
    start();
    // The second run has no listeners, yet still draws its frames. The count stays 0 because the
    // listener went with the first shutdown.
    System::run(2);
    EXPECT_EQ(frames, 0);
}

TEST_F(SystemTest, WindowChangesReachTheBackEnd) {
    options.mode = WindowMode::Fullscreen;
    FakeBackend& fake = start();
    Window& w = *Window::get(0);
    EXPECT_EQ(w.get_mode(), WindowMode::Fullscreen);
    w.set_mode(WindowMode::Windowed);
    w.set_title("other");
    w.resize(640, 480);
    // Setting one side sends a full resize with the other side's current value, so the two setters
    // give 800x480 and then 800x600.
    w.set_width(800);
    w.set_height(600);
    EXPECT_EQ(w.get_title(), "other");
    EXPECT_EQ(w.get_width(), 800);
    EXPECT_EQ(w.get_height(), 600);
    EXPECT_EQ(w.get_mode(), WindowMode::Windowed);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "mode 0", "title other", "resize 640x480",
                                                    "resize 800x480", "resize 800x600"}));
}

TEST_F(SystemTest, SizesBelowOneAreIgnored) {
    FakeBackend& fake = start();
    Window& w = *Window::get(0);
    w.set_width(0);
    w.set_height(-5);
    // One bad side refuses the whole call: the height does not become 100.
    w.resize(0, 100);
    EXPECT_EQ(w.get_width(), 1280);
    EXPECT_EQ(w.get_height(), 720);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"start"});
}

TEST_F(SystemTest, MinimisedWindowReportsZeroSizeButKeepsItsRealSize) {
    FakeBackend& fake = start();
    Window& w = *Window::get(0);
    fake.setMinimized(true);
    EXPECT_EQ(w.get_width(), 0);
    EXPECT_EQ(w.get_height(), 0);
    // Changing one side of a minimised window keeps the other side's real size.
    w.set_width(1000);
    // The height sent is the real 720, not the 0 that get_height reports while minimised.
    EXPECT_EQ(fake.calls.back(), "resize 1000x720");
    fake.setMinimized(false);
    EXPECT_EQ(w.get_width(), 1000);
    EXPECT_EQ(w.get_height(), 720);
}

TEST_F(SystemTest, FramebufferReadsBackTheFakeColourBuffer) {
    start();
    clearTo(0x80FF0000);
    platform::Pixels seen;
    // Added after clearTo's listener, so it reads the buffer once that frame's clear is done.
    System::notifyOnFrames([&](std::span<Framebuffer* const> fbs) { seen = fbs[0]->readPixels(); });
    System::run(1);
    EXPECT_EQ(seen.width(), 1280);
    EXPECT_EQ(seen.height(), 720);
    EXPECT_EQ(seen.argbAt(0, 0), 0x80FF0000u);
    // The last pixel of a 1280x720 buffer, which shows that the clear covers it to the far corner.
    EXPECT_EQ(seen.argbAt(1279, 719), 0x80FF0000u);
}

}  // namespace

namespace {

TEST_F(SystemTest, DroppedFilesReachTheListenerFromTheEventLoopAndNotAfterShutdown) {
    FakeBackend& fake = start();
    std::vector<std::string> dropped;
    // This file is used up by the run below with nobody listening. It is not kept for the listener
    // added later.
    fake.dropFile("/tmp/ignored before anyone listens.tvs");
    System::run(1);
    System::notifyOnDropFiles([&](const std::string& path) {
        dropped.push_back(path);
        // A file dropped while one is handled arrives with the next events, not inside this one.
        if (dropped.size() == 1) fake.dropFile("/later.zip");
    });
    fake.dropFile("/home/p/My Save.tvs");
    // An empty path is dropped without a call, so only two of these three files arrive.
    fake.dropFile("");
    fake.dropFile("/home/p/mod.zip");
    EXPECT_TRUE(dropped.empty());  // nothing is delivered outside the event loop
    System::run(1);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/home/p/My Save.tvs", "/home/p/mod.zip"}));
    System::run(1);
    EXPECT_EQ(dropped.back(), "/later.zip");
    // A later listener replaces the earlier one, and shutdown forgets it.
    std::vector<std::string> other;
    System::notifyOnDropFiles([&](const std::string& path) { other.push_back(path); });
    // Sent directly, the event reaches the listener at once, without a run.
    System::sendDropFilesEvent("/a.tvs");
    EXPECT_EQ(other, std::vector<std::string>{"/a.tvs"});
    EXPECT_EQ(dropped.size(), 3u);
    System::shutdown();
    // With no listener left this does nothing.
    System::sendDropFilesEvent("/b.tvs");
    FakeBackend& again = start();
    again.dropFile("/c.tvs");
    System::run(1);
    // Neither the event sent while stopped nor the file dropped on the new back end reached the
    // old listener, so only "/a.tvs" is there.
    EXPECT_EQ(other.size(), 1u);
}

}  // namespace
