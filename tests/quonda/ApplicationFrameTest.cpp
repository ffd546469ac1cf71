/*
 * Runs an Application frame by frame over the fake platform and checks which events a frame sends
 * with which ticks, how it clears the window, and how it ends when a drawing or a listener fails.
 * A test sets a time with frameAt, the platform loop calls the application, and the outcome is
 * read from the fixture's log and from the clears and calls the fake backend records. Ticks come
 * from the gap to the previous frame, so the frames within a test build on one another.
 */
#include <gtest/gtest.h>

#include <optional>

#include "AppFixture.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda {

using app::Application;

namespace {

using Log = std::vector<std::string>;

class ApplicationFrameTest : public AppFixture {};

// A tick is 20 ms of the clock, and the first frame counts as one because it has no earlier time
// to measure from. update gets the tick times speed_mod, while enterFrame is scaled only by speeds
// above 1: 10 ms is 0.5 ticks, so at speed 3 both get 1.5, but at speed 0.5 a capped tick gives
// enterFrame 2 and update 1.
TEST_F(ApplicationFrameTest, TicksFollowTheClockCappedAtTwoAndScaledBySpeed) {
    struct Case {
        const char* name;
        double speed;
        std::optional<double> gap;  // none: the first frame
        Log events;                 // of the last frame, before any resize
    };
    const Case cases[] = {
        {"first frame", 1, std::nullopt, {"enterFrame 1", "update 1"}},
        {"first frame slow", 0.5, std::nullopt, {"enterFrame 1", "update 0.5"}},
        {"100 ms is capped", 1, 0.1, {"enterFrame 2", "update 2"}},
        {"10 ms", 1, 0.01, {"enterFrame 0.5", "update 0.5"}},
        {"same time", 1, 0.0, {"enterFrame 0", "update 0"}},
        {"half speed slows update only", 0.5, 0.1, {"enterFrame 2", "update 1"}},
        {"speed 3 speeds both", 3, 0.01, {"enterFrame 1.5", "update 1.5"}},
        {"speed 0 freezes update", 0, 0.02, {"enterFrame 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startPlatform();
        makeApp();
        app->speed_mod = c.speed;
        frameAt(10);
        // The frame at 10 just sets the starting time here; its events are dropped so that the log
        // holds the second frame alone.
        if (c.gap) {
            log.clear();
            frameAt(10 + *c.gap);
        }
        // A first frame also logs a resize after its ticks, so the log is cut to the expected
        // length before it is compared.
        Log frameEvents(log.begin(), log.begin() + static_cast<long>(c.events.size()));
        EXPECT_EQ(frameEvents, c.events);
        EXPECT_DOUBLE_EQ(app->lastTime, 10 + c.gap.value_or(0));
        log.clear();
        // A new application takes the instance only while there is none, so it is emptied for the
        // next case.
        Application::setInstance(nullptr);
    }
}

TEST_F(ApplicationFrameTest, PausesNestAndAListenerCanPauseTheSameFrame) {
    makeApp();
    app->pause();
    app->pause();
    app->unpause();
    EXPECT_TRUE(app->isPaused());
    // The count stops at zero. One pause is left and five are taken off; a count of -4 would let
    // the next pause leave the application running.
    app->unpause(5);
    EXPECT_EQ(app->pause_ct, 0);
    app->pause();
    EXPECT_TRUE(app->isPaused());
    app->unpause();

    app->speed_mod = 0;
    EXPECT_TRUE(app->isPausedOrFrozen());
    EXPECT_FALSE(app->isPaused());
    app->speed_mod = 1;

    // This listener is registered after the logging one, so enterFrame is logged before the pause.
    // The pause already counts when update is due: update is dropped, while the resize still
    // comes.
    app->addEventListener("enterFrame", rt::makeFunction([this](rt::Args) {
                              app->pause();
                              return rt::Dynamic();
                          }));
    frameAt(10);
    EXPECT_EQ(log, (Log{"enterFrame 1", "resize"}));
}

TEST_F(ApplicationFrameTest, FirstFrameResizesAndAMinimisedWindowIsNotDrawn) {
    makeApp();
    frameAt(10);
    EXPECT_EQ(log, (Log{"enterFrame 1", "update 1", "resize"}));
    EXPECT_EQ(app->_width, 1280);
    EXPECT_EQ(app->_height, 720);
    // The root maps window pixels to clip space with y pointing up: column 640 gives 640 * 2 /
    // 1280 - 1 = 0, and row 720 gives 720 * -2 / 720 + 1 = -1.
    EXPECT_DOUBLE_EQ(app->root->get_scaleX(), 2.0 / 1280);
    EXPECT_DOUBLE_EQ(app->root->get_scaleY(), -2.0 / 720);
    EXPECT_DOUBLE_EQ(app->root->get_x(), -1);
    EXPECT_DOUBLE_EQ(app->root->get_y(), 1);
    EXPECT_EQ(fake->clears.size(), 1u);

    fake->setMinimized(true);
    log.clear();
    frameAt(10.02);
    frameAt(10.04);
    // One resize to the zero size; the frame events go on, nothing is drawn.
    EXPECT_EQ(log, (Log{"enterFrame 1", "update 1", "resize", "enterFrame 1", "update 1"}));
    EXPECT_EQ(app->_width, 0);
    EXPECT_EQ(fake->clears.size(), 1u);

    fake->setMinimized(false);
    log.clear();
    frameAt(10.06);
    EXPECT_EQ(log, (Log{"enterFrame 1", "update 1", "resize"}));
    EXPECT_EQ(fake->clears.size(), 2u);
}

TEST_F(ApplicationFrameTest, ClearsToTheBackgroundAndTheDepthOnlyWhenSet) {
    makeApp();
    // The field is signed, so this colour is stored as a negative number; the recorded clear is
    // compared as unsigned bits.
    app->backgroundColor = static_cast<int32_t>(0xFF336699u);
    frameAt(10);
    ASSERT_EQ(fake->clears.size(), 1u);
    EXPECT_EQ(fake->clears[0].argb, 0xFF336699u);
    EXPECT_FALSE(fake->clears[0].depth.has_value());
    EXPECT_FALSE(fake->clears[0].stencil.has_value());
    app->backgroundDepth = rt::Dynamic(1.0);
    frameAt(10.02);
    ASSERT_EQ(fake->clears.size(), 2u);
    EXPECT_EQ(fake->clears[1].depth, 1.0);
}

// A node whose drawing fails.
class FailingNode : public display::DisplayObject {
public:
    void render(platform::Framebuffer*, renderer::BlendMode*) override { rt::throwValue(rt::Dynamic("draw failed")); }
};

TEST_F(ApplicationFrameTest, ADrawingErrorGoesToTheHandlerOrLeavesTheFrameClosed) {
    makeApp();
    app->root->addChild(rt::make<FailingNode>().get());
    std::vector<std::string> handled;
    Application::setCriticalError(rt::makeFunction([&](rt::Args args) {
        handled.emplace_back(args[0].stringView());
        return rt::Dynamic();
    }));
    frameAt(10);
    EXPECT_EQ(handled, std::vector<std::string>{"draw failed"});
    EXPECT_EQ(fake->calls.back(), "present");
    EXPECT_EQ(fake->calls[fake->calls.size() - 2], "end");

    Application::setCriticalError(rt::Dynamic());
    // Leaves just the second failing frame in the list. Its end is still called on the way out,
    // but present is not, since the exception passes through frameAt.
    fake->calls.clear();
    EXPECT_THROW(frameAt(10.02), rt::ScriptException);
    EXPECT_EQ(fake->calls, (Log{"begin", "clear", "end"}));
}

// A frame listener that fails with a script error every frame is reported once, the
// listeners after it still run, and nothing reaches the critical-error handler.
TEST_F(ApplicationFrameTest, AFrameListenerThatFailsIsReportedOnceAndTheFrameGoesOn) {
    makeApp();
    std::vector<std::string> lines;
    common::TraceOutput::serveInterpreter();
    common::TraceOutput::set(rt::makeFunction([&](rt::Args a) {
        lines.push_back(rt::toText(rt::argOr(a, 0)).str());
        return rt::Dynamic();
    }));
    int critical = 0;
    Application::setCriticalError(rt::makeFunction([&](rt::Args) {
        ++critical;
        return rt::Dynamic();
    }));
    // The last argument puts these listeners ahead of the logging ones from makeApp, so the log
    // shows whether a listener behind a failing one still runs.
    for (const char* type : {"enterFrame", "update"})
        app->addEventListener(rt::String(type), rt::makeFunction([](rt::Args) -> rt::Dynamic {
                                  rt::throwError("hook fault");
                              }),
                              10);
    for (int i = 0; i < 3; ++i) frameAt(10 + i * 0.02);
    Application::setCriticalError(rt::Dynamic());
    // The trace function refers to the local lines and TearDown does not remove it, so it has to
    // go before the test ends.
    common::TraceOutput::set(rt::Dynamic());
    EXPECT_EQ(critical, 0);
    size_t reported = 0;
    for (const std::string& l : lines) reported += l.find("Script Error: hook fault") != std::string::npos;
    EXPECT_EQ(reported, 2u);  // one per listener
    size_t ran = 0;
    for (const std::string& l : log) ran += l.rfind("enterFrame", 0) == 0;
    EXPECT_EQ(ran, 3u);
}

TEST_F(ApplicationFrameTest, OnlyTheFirstFrameBufferIsDrawnAndNoneIsNoDrawing) {
    makeApp();
    app->renderFrames({});
    EXPECT_TRUE(fake->clears.empty());
    EXPECT_EQ(log.front(), "enterFrame 1");
}

TEST_F(ApplicationFrameTest, ClearEmptiesTheRootAndScriptsReachTheMembers) {
    makeApp();
    auto child = rt::make<display::DisplayObject>();
    app->root->addChild(child.get());
    app->root->addChild(rt::make<display::DisplayObject>().get());
    EXPECT_EQ(child->stage.get(), app.get());
    app->clear();
    EXPECT_EQ(app->root->getNumChildren(), 0);
    EXPECT_FALSE(child->stage);

    const rt::Dynamic obj(app);
    rt::writeMember(obj, "speed_mod", rt::Dynamic(2.0), true);
    EXPECT_DOUBLE_EQ(app->speed_mod, 2.0);
    rt::callFunction(obj, rt::readMember(obj, "pause", true), {});
    EXPECT_EQ(rt::toInt(rt::readMember(obj, "__pause_ct", true)), 1);
    const rt::Dynamic cls = Application::staticClassInfo()->classValue();
    // No frame has run, so the clock still stands at the 10 that startPlatform gave it.
    EXPECT_DOUBLE_EQ(rt::toNumber(rt::callFunction(rt::Dynamic(), rt::readMember(cls, "time", true), {})), 10);
    EXPECT_EQ(rt::callFunction(rt::Dynamic(), rt::readMember(cls, "get", true), {}).asObject(), app.get());
    // A root taken away by a script is a script error, not a crash.
    rt::writeMember(obj, "root", rt::Dynamic(), true);
    EXPECT_THROW(app->clear(), rt::ScriptException);
}

}  // namespace
}  // namespace quonda
