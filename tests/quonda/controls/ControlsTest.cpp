#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "quonda/controls/MouseKey.h"
#include "runtime/Reflect.h"

namespace quonda::controls::test {

// A scheme with the actions "up" and "down": W/Up for up, S/Down for down.
class ControlsTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        c = rt::make<Controls>(
            holding(
                table({{"up", kb(87)}, {"up_alt", kb(38)}, {"down", kb(83)}, {"down_alt", kb(40)}, {"jump", kb(32)}})),
            names({"up", "down"}));
        watch(*c, events);
    }
    rt::Ref<Controls> c;
    Log events;
};

TEST_F(ControlsTest, KeyCodes) {
    const std::pair<const char*, int32_t> cases[] = {{"up", 0},    {"up_alt", 1},    {"down", 2}, {"down_alt", 3},
                                                     {"jump", -1}, {"jump_alt", -1}, {"_alt", -1}};
    for (const auto& [name, code] : cases) EXPECT_EQ(c->getKeyCode(rt::String(name)), code) << name;
    EXPECT_EQ(c->getKeyCode(rt::String()), -1);
}

TEST_F(ControlsTest, HeldActionTapsOnPressThenRepeats) {
    c->handleDown(kb(87));
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    EXPECT_TRUE(c->isPressed(0));
    frames(*c, 19);
    EXPECT_TRUE(events.empty());
    frames(*c, 1);
    EXPECT_EQ(take(events), (Log{"tap up"}));
    frames(*c, 5);
    EXPECT_TRUE(events.empty());
    frames(*c, 1);
    EXPECT_EQ(take(events), (Log{"tap up"}));
    frames(*c, 12);
    EXPECT_EQ(take(events), (Log{"tap up", "tap up"}));
    c->handleUp(kb(87));
    EXPECT_EQ(take(events), (Log{"release up"}));
    // The count starts again at 20 for the next hold.
    frames(*c, 3);
    c->handleDown(kb(87));
    frames(*c, 19);
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
}

TEST_F(ControlsTest, TwoBindingsOfOneAction) {
    c->handleDown(kb(87));
    c->handleDown(kb(38));  // held already: nothing more
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    EXPECT_DOUBLE_EQ(c->getStrength(0), 1.0);
    c->handleUp(kb(87));
    EXPECT_EQ(take(events), (Log{"release up"}));
    EXPECT_TRUE(c->isPressed(0));
    c->handleUp(kb(38));
    EXPECT_EQ(take(events), (Log{"release up"}));
    EXPECT_FALSE(c->isPressed(0));
    EXPECT_DOUBLE_EQ(c->getStrength(0), 0.0);

    // Another action held does not stop the alternative of the first.
    c->handleDown(kb(83));
    c->handleDown(kb(38));
    EXPECT_EQ(take(events), (Log{"tap down", "press down", "tap up", "press up"}));
}

TEST_F(ControlsTest, UnknownNamesAndKeysPassThrough) {
    c->handleDown(kb(32));  // bound to an action outside the list: events, no state
    c->handleDown(kb(32));
    c->handleUp(kb(32));
    EXPECT_EQ(take(events), (Log{"tap jump", "press jump", "tap jump", "press jump", "release jump"}));
    c->handleDown(kb(90));  // unbound
    c->handleUp(kb(83));    // up without down: no release
    c->press(rt::String(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(c->isPressed(-1));
    EXPECT_FALSE(c->isPressed(1000));
    EXPECT_DOUBLE_EQ(c->getStrength(1000), 0.0);
}

TEST_F(ControlsTest, ATapThatMovesThePriorityHoldsBackThePress) {
    c->addEventListener(rt::String("tap"),
                        rt::makeFunction(
                            [this](rt::Args) {
                                c->incPriority(4);
                                return rt::Dynamic();
                            },
                            1),
                        10);
    c->handleDown(kb(87));
    EXPECT_EQ(take(events), (Log{"tap up"}));
    EXPECT_EQ(c->currentPriority(), 4);
}

TEST_F(ControlsTest, ReleaseAllReleasesInActionOrder) {
    c->handleDown(kb(40));
    c->handleDown(kb(87));
    frames(*c, 7);
    take(events);
    c->releaseAll();
    EXPECT_EQ(take(events), (Log{"release up", "release down"}));
    for (int code = 0; code < 4; ++code) EXPECT_FALSE(c->isPressed(code));
    for (const rt::Dynamic& t : c->tap_data->items) EXPECT_DOUBLE_EQ(t.asNumber(), 20.0);
}

TEST_F(ControlsTest, InitListensToFramesOnce) {
    c->handleDown(kb(87));
    take(events);
    c->init();
    c->init();
    const auto appFrames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
            app->dispatchEvent(e.get());
        }
    };
    appFrames(20);
    EXPECT_EQ(take(events), (Log{"tap up"}));
    c->destroy();
    appFrames(40);
    EXPECT_TRUE(events.empty());
}

// Codes and indices from scripts are bounded: a huge one cannot grow the lists.
TEST_F(ControlsTest, HugeCodesAreRefused) {
    EXPECT_ANY_THROW(c->setPressed(2000000000, true));
    EXPECT_ANY_THROW(c->press(rt::String("x"), 2000000000));
    EXPECT_ANY_THROW(c->handleTap(1, 2000000000, rt::String("x"), false));
    EXPECT_EQ(c->keys->length(), 4);
    c->setPressed(-7, true);
    EXPECT_EQ(c->keys->length(), 4);
    c->setPressed(9, true);  // a little past the end extends the list
    EXPECT_TRUE(c->isPressed(8));
}

TEST_F(ControlsTest, NoControlsAnswersNothing) {
    auto value = rt::make<common::mutable_::Mutable>();
    auto none = rt::make<NoControls>(value);
    Log heard;
    watch(*none, heard);
    none->press(rt::String("select"), 0);
    none->release(rt::String("select"), 0);
    none->incPriority(5);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(none->currentPriority(), 0);
    EXPECT_EQ(none->getKeyCode(rt::String("up")), -1);
    EXPECT_FALSE(none->isPressed(0));
    EXPECT_EQ(none->getControls().get(), value.get());
    EXPECT_EQ(rt::make<NoControls>(nullptr)->getControls().get(), nullptr);
    // Reached by name as every controls object is.
    const rt::Dynamic d(none);
    const rt::Dynamic up("up");
    EXPECT_EQ(rt::callMethod(d, "getKeyCode", rt::Args(&up, 1)).asInt(), -1);
}

}  // namespace quonda::controls::test
