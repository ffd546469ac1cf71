/*
 * Drives delayed calls by sending float events to the application and counting how many pass
 * before a recorded function runs. Functions from note append their text to the shared calls list,
 * eventsUntilRun watches that list grow, and take empties it so that the order of entries can be
 * compared.
 */
#include "FocusFixture.h"
#include "quonda/ui/InvokeLater.h"

namespace quonda::ui::test {
namespace {

class InvokeLaterTest : public FocusFixture {
protected:
    // The lambda holds this, so the function may run only while the fixture lives.
    rt::Dynamic note(std::string text) {
        return rt::makeFunction(
            [this, text](rt::Args) {
                calls.push_back(text);
                return rt::Dynamic();
            },
            0);
    }
    // Sends frame events of the amount until something new is noted; the number of events it took.
    int eventsUntilRun(const char* type, double amount, int limit = 50) {
        // Compares sizes, so entries already in the list do no harm; -1 means that limit events
        // passed with nothing added.
        const size_t before = calls.size();
        for (int i = 1; i <= limit; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String(type), amount);
            app->dispatchEvent(e.get());
            if (calls.size() > before) return i;
        }
        return -1;
    }
};

TEST_F(InvokeLaterTest, RunsWhenTheDeliveredAmountReachesItsFrames) {
    struct Case {
        // With 10.5 frames and amount 1, ten events deliver 10, still short, so the eleventh runs
        // it. Zero and negative waits still need one event: construction itself runs nothing.
        double frames, amount;
        int events;
    } cases[] = {{10, 1, 10}, {10, 2, 5}, {10.5, 1, 11}, {0, 1, 1}, {-3, 1, 1}};
    for (const Case& c : cases) {
        calls.clear();
        auto call = rt::make<InvokeLater>(note("ran"), c.frames);
        EXPECT_EQ(eventsUntilRun("update", c.amount), c.events) << c.frames << " by " << c.amount;
        EXPECT_EQ(eventsUntilRun("update", c.amount, 3), -1) << "once only";
    }
}

TEST_F(InvokeLaterTest, GameTimeWaitsOutAPauseFrameTimeDoesNot) {
    auto game = rt::make<InvokeLater>(note("game"), 2);
    auto frame = rt::make<InvokeLater>(note("frame"), 2, true);
    // Both calls are pending here, yet two "enterFrame" events release just the one built with
    // true.
    EXPECT_EQ(eventsUntilRun("enterFrame", 1), 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"frame"}));
    EXPECT_EQ(eventsUntilRun("update", 1), 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"game"}));
}

TEST_F(InvokeLaterTest, DestroyCancelsAndTellsTheOwnerBeforeAnyRun) {
    auto call = rt::make<InvokeLater>(note("ran"), 5);
    call->onRemoved = note("removed");
    call->destroy();
    // One amount of 10 would already cover the 5 frames, so silence proves the cancel.
    EXPECT_EQ(eventsUntilRun("update", 10, 3), -1);
    EXPECT_EQ(take(), (std::vector<std::string>{"removed"}));

    auto fired = rt::make<InvokeLater>(note("ran"), 1);
    fired->onRemoved = note("removed");
    eventsUntilRun("update", 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"removed", "ran"}));
    // Without a function it just stops.
    auto empty = rt::make<InvokeLater>(rt::Dynamic(), 0);
    EXPECT_EQ(eventsUntilRun("update", 1, 2), -1);
}

}  // namespace
}  // namespace quonda::ui::test
