#include "world/state/Timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "quonda/event/Register.h"
#include "runtime/String.h"
#include "support/ByNameTest.h"
#include "world/ground/GroundEvent.h"
#include "world/base/Register.h"

namespace world {
namespace {

constexpr char kWorld[] = "world.";

class WorldValueTest : public testsupport::ByNameTest<kWorld> {
protected:
    void SetUp() override {
        quonda::event::registerClasses();
        registerClasses();
    }
};

// Counting down by the update amount: a period of 120 in updates of 50 fires on the third
// and the fifth update, the overshoot carrying over; a period of 0 fires every update.
TEST_F(WorldValueTest, TimerFiresOncePerUpdateAndCarriesTheOvershoot) {
    struct Case {
        double total, amount;
        std::vector<bool> fires;
        double remainingAfter;
    };
    const Case cases[] = {
        {120, 50, {false, false, true, false, true}, 110},
        {0, 1, {true, true, true}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        auto t = rt::make<Timer>(c.total, rt::Dynamic());
        std::vector<bool> fired;
        for (size_t i = 0; i < c.fires.size(); ++i) fired.push_back(t->advance(c.amount));
        EXPECT_EQ(fired, c.fires);
        EXPECT_DOUBLE_EQ(t->remaining, c.remainingAfter);
    }
    auto t = rt::make<Timer>(60, rt::Dynamic());
    EXPECT_TRUE(t->advance(150));
    EXPECT_DOUBLE_EQ(t->remaining, -30);  // fires again on the next update
}

// Both classes are made by name with their arguments, and their fields read and write by
// name (an Int written to a timer's Float field is converted).
TEST_F(WorldValueTest, MadeAndReachedByName) {
    rt::Dynamic e = create("GroundEvent", {rt::Dynamic(rt::String("update_ground")), 1, 2, 3, 2, 6});
    auto* g = e.as<GroundEvent>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(text(rt::readMember(e, "type", true)), "update_ground");
    for (auto [name, value] : {std::pair{"x", 1}, {"y", 2}, {"z", 3}, {"old", 2}, {"current", 6}})
        EXPECT_EQ(rt::readMember(e, name, true).asInt(), value) << name;
    rt::writeMember(e, "current", rt::Dynamic(9), true);
    EXPECT_EQ(g->current, 9);

    rt::Dynamic expr(rt::String("expr"));
    rt::Dynamic t = create("Timer", {rt::Dynamic(2.5), expr});
    EXPECT_EQ(rt::readMember(t, "total", true).asNumber(), 2.5);
    EXPECT_EQ(rt::readMember(t, "remaining", true).asNumber(), 2.5);
    EXPECT_EQ(text(rt::readMember(t, "expr", true)), "expr");
    rt::writeMember(t, "remaining", rt::Dynamic(7), true);
    EXPECT_EQ(t.as<Timer>()->remaining, 7.0);
    EXPECT_TRUE(rt::readMember(t, "nothing", true).isNull());
}

}  // namespace
}  // namespace world
