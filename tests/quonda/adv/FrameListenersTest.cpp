/*
 * Drives per-frame listeners and delayed calls by dispatching "update" and "enterFrame" events
 * with chosen amounts. A listener stays registered as long as its answer counts as true, while a
 * delayed call adds up the amounts until its delay is reached, then leaves the static list and
 * runs. The remaining tests change or clear that list from inside callbacks, where walking the
 * live array would go wrong. The listener count is compared with zero at the end to show that
 * nothing stays attached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AdvFixture.h"
#include "quonda/ui/InvokeLater.h"
#include "runtime/ArrayObj.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;

class FrameListenersTest : public AdvFixture {};

TEST_F(FrameListenersTest, AListenerRunsUntilItsAnswerIsNullFalseOrZero) {
    struct Case {
        const char* name;
        rt::Dynamic answer;
        int callsInThreeFrames;
    };
    const Case cases[] = {
        {"null", rt::Dynamic(), 1},         {"false", rt::Dynamic(false), 1},
        {"0", rt::Dynamic(0), 1},           {"0.5 is 0 as an integer", rt::Dynamic(0.5), 1},
        {"true", rt::Dynamic(true), 3},     {"1", rt::Dynamic(1), 3},
        {"an object", rt::Dynamic("x"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the previous instance gives each case a new application, so its listener count
        // starts without those of the case before.
        quonda::app::Application::setInstance(nullptr);
        makeApp();
        int calls = 0;
        std::vector<double> amounts;
        app->addFrameListener(rt::makeFunction([&calls, &amounts, answer = c.answer](rt::Args a) {
            ++calls;
            amounts.push_back(rt::toNumber(rt::argOr(a, 0)));
            return answer;
        }));
        for (int i = 0; i < 3; ++i) dispatch("enterFrame", 1.5);
        EXPECT_EQ(calls, c.callsInThreeFrames);
        EXPECT_EQ(amounts.front(), 1.5);
        // The count must agree with the calls: a listener that answered true for three frames is
        // still registered, one that ran once has been taken off.
        EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(app), rt::String("enterFrame")),
                  c.callsInThreeFrames == 3 ? 1 : 0);
    }
}

TEST_F(FrameListenersTest, AnUpdateListenerWaitsWhileTheGameIsPaused) {
    makeApp();
    int calls = 0;
    app->addFrameListener(rt::makeFunction([&calls](rt::Args) {
                              ++calls;
                              return rt::Dynamic(true);
                          }),
                          false);
    // Passing false attaches the listener to the update event, which stops during a pause. The
    // frame run while paused must therefore add no call, and the first one after it exactly one.
    app->pause();
    platform::System::run(1);
    EXPECT_EQ(calls, 0);
    app->unpause();
    platform::FakeBackend::current()->setTime(10.02);
    platform::System::run(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameListenersTest, ADelayedCallFiresWhenTheAmountsReachItsFrames) {
    makeApp();
    // Three delays with updates of 1: the delay of 0 is met by the first update, and 1.5 by the
    // second, when the sum is 2. The third call counts enterFrame amounts instead, so the two
    // updates leave it waiting.
    AdvApp::invokeLater(logger("now"), 0);
    AdvApp::invokeLater(logger("1.5"), 1.5);
    AdvApp::invokeLater(logger("frame"), 1, true);
    EXPECT_EQ(AdvApp::invokes->length(), 3);
    dispatch("update", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"now"}));
    dispatch("update", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "1.5"}));
    dispatch("enterFrame", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "1.5", "frame"}));
    EXPECT_EQ(AdvApp::invokes->length(), 0);
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(app), rt::String()), 0);
}

TEST_F(FrameListenersTest, AFiringCallHasLeftTheListSoItMayScheduleOrClearCalls) {
    makeApp();
    AdvApp::invokeLater(rt::makeFunction([this](rt::Args) {
                            // The length written here is 0 because the call was taken off the list
                            // before it ran. The call it schedules must have run by the end of the
                            // second update.
                            log.push_back(std::to_string(AdvApp::invokes->length()));
                            AdvApp::invokeLater(logger("again"), 0);
                            return rt::Dynamic();
                        }),
                        0);
    dispatch("update", 1);
    dispatch("update", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"0", "again"}));
    AdvApp::invokeLater(rt::makeFunction([](rt::Args) {
                            AdvApp::clearInvokes();
                            return rt::Dynamic();
                        }),
                        0);
    AdvApp::invokeLater(logger("never"), 5);
    dispatch("update", 1);
    EXPECT_EQ(AdvApp::invokes, nullptr);
    // An amount of 10 exceeds the remaining delay of 5, so the other call would run here if
    // clearing had missed it.
    dispatch("update", 10);
    EXPECT_EQ(log.back(), "again");
}

// Removal hooks that refill the list being cleared, which a script may hold by name: every
// pending call is still stopped once.
TEST_F(FrameListenersTest, ClearInvokesStopsEachCallWhileItsHooksChangeTheList) {
    makeApp();
    for (const char* name : {"a", "b", "c"}) AdvApp::invokeLater(logger(name), 2);
    // Clearing sets the static to null. This reference keeps the array alive for the hooks, which
    // hold it by raw pointer.
    const rt::Ref<rt::ArrayObj> held = AdvApp::invokes;
    rt::ArrayObj* list = held.get();
    int removed = 0;
    for (const rt::Dynamic& d : std::vector<rt::Dynamic>(list->items))
        d.as<quonda::ui::InvokeLater>()->onRemoved = rt::makeFunction(
            [list, &removed](rt::Args) {
                ++removed;
                // Emptying the array destroys its references to the calls, and adding 64 numbers
                // can move its storage. An index or iterator into the live list would then meet a
                // number or freed memory.
                list->items.clear();
                for (int i = 0; i < 64; ++i) list->items.emplace_back(i);
                return rt::Dynamic();
            },
            1);
    AdvApp::clearInvokes();
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(AdvApp::invokes, nullptr);
    dispatch("update", 5);
    dispatch("enterFrame", 5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(app), rt::String()), 0);
}

TEST_F(FrameListenersTest, ClearInvokesStopsEveryPendingCallWithoutRunningIt) {
    makeApp();
    AdvApp::removeInvokeLater(rt::Dynamic());  // before any list exists: nothing happens
    for (const char* name : {"a", "b", "c"}) AdvApp::invokeLater(logger(name), 2);
    AdvApp::clearInvokes();
    EXPECT_EQ(AdvApp::invokes, nullptr);
    dispatch("update", 5);
    dispatch("enterFrame", 5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(AdvApp::countListeners(rt::Dynamic(app), rt::String()), 0);
    // After clearing, the next delayed call makes a new list by itself.
    AdvApp::invokeLater(logger("new list"), 0);
    EXPECT_EQ(AdvApp::invokes->length(), 1);
}

}  // namespace
}  // namespace advtest
