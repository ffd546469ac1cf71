#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/Gamepad.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "support/ScriptError.h"

namespace quonda::controls::test {

namespace {

rt::Dynamic button(int32_t b) {
    return rt::Dynamic(rt::make<ControllerKey>(b));
}
rt::Dynamic stick(int32_t axis, bool positive) {
    return rt::Dynamic(rt::make<AxisKey>(axis, positive));
}

}  // namespace

// One pad scheme over slot 0 with the default pad bindings and "fire" on the right trigger.
class GamepadControlsTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        auto t = rt::make<ControlSettings>();
        GamepadControls::defaultGamepad(t);
        t->setKey(rt::Dynamic("fire"), stick(5, true));
        pad = rt::make<GamepadControls>(platform::Gamepad::get(0), holding(t),
                                        names({"up", "down", "left", "right", "select", "cancel", "fire"}));
        pad->init();
        watch(*pad, events);
        for (const char* type : {"controller_down", "controller_up"}) {
            app->addEventListener(rt::String(type), rt::makeFunction(
                                                        [this, type](rt::Args a) {
                                                            auto* e = a[0].as<event::ObjectEvent>();
                                                            auto* key = e->object.as<AbstractKey>();
                                                            announced.push_back(std::string(type) + " " +
                                                                                std::to_string(key->hashCode()));
                                                            if (cancelPads) e->cancel();
                                                            return rt::Dynamic();
                                                        },
                                                        1));
        }
    }
    rt::Ref<GamepadControls> pad;
    Log events, announced;
    bool cancelPads = false;
};

TEST_F(GamepadControlsTest, ButtonsHoldAboveOneHalf) {
    pad->onButton(0, 0.5);
    EXPECT_TRUE(events.empty());
    EXPECT_DOUBLE_EQ(pad->getStrength(8), 0.5);
    pad->onButton(0, 128.0 / 255);
    EXPECT_EQ(take(events), (Log{"tap select", "press select"}));
    EXPECT_EQ(take(announced), (Log{"controller_down 0"}));
    pad->onButton(0, 0.9);  // still held: only the strength moves
    EXPECT_TRUE(events.empty());
    EXPECT_DOUBLE_EQ(pad->getStrength(8), 0.9);
    pad->onButton(0, -1);
    EXPECT_EQ(take(events), (Log{"release select"}));
    EXPECT_EQ(take(announced), (Log{"controller_up 0"}));
    EXPECT_DOUBLE_EQ(pad->getStrength(8), 0.0);
    pad->onButton(40, 1);  // outside the button mask
    pad->onButton(-3, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(pad->buttons, 0);
}

TEST_F(GamepadControlsTest, SticksHaveADeadZoneAndTwoDirections) {
    pad->onAxis(0, 0.5625);  // v = 0.5: the positive direction
    EXPECT_EQ(take(events), (Log{"tap right", "press right"}));
    EXPECT_DOUBLE_EQ(pad->getStrength(6), 0.5);
    pad->onAxis(0, -0.5625);  // v = -0.5: nothing held
    EXPECT_EQ(take(events), (Log{"release right"}));
    pad->onAxis(0, -0.57);
    EXPECT_EQ(take(events), (Log{"tap left", "press left"}));
    take(announced);
    pad->onAxis(0, 1.0);  // across in one step: up before down
    EXPECT_EQ(take(announced), (Log{"controller_up 100", "controller_down 100"}));
    EXPECT_EQ(take(events), (Log{"release left", "tap right", "press right"}));
    pad->onAxis(0, 0.125);  // at the dead zone: strength 0
    EXPECT_DOUBLE_EQ(pad->getStrength(6), 0.0);
    take(events);

    // Up on the stick is the raw vertical value's positive side, bound to "up_alt".
    pad->onAxis(1, 1.0);
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    EXPECT_TRUE(pad->isPressed(0));
    EXPECT_DOUBLE_EQ(pad->getStrength(0), 1.0);
    pad->onAxis(1, 0.9);  // same direction: only the strength
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(pad->getStrength(0), (0.9 - 0.125) / 0.875, 1e-12);

    // Triggers use one side only.
    pad->onAxis(5, 1.0);
    EXPECT_DOUBLE_EQ(pad->getStrength(12), 1.0);
    EXPECT_EQ(take(events), (Log{"tap fire", "press fire"}));

    GamepadControls::DEADZONE = 0.25;
    pad->onAxis(2, 0.25);
    pad->onAxis(4, 0.2);
    EXPECT_EQ(pad->axis_dx->length(), 6);
    EXPECT_EQ(pad->axis_dx->get(2).asInt(), 0);
}

TEST_F(GamepadControlsTest, ACancelledAnnouncementKeepsTheKeyFromTheActions) {
    cancelPads = true;
    pad->onButton(12, 1);
    EXPECT_FALSE(pad->isPressed(0));
    cancelPads = false;
    pad->onButton(12, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(take(announced), (Log{"controller_down 12", "controller_up 12"}));
}

TEST_F(GamepadControlsTest, StickRepair) {
    auto t = table({{"up_alt", button(3)}, {"jump", stick(1, true)}});
    GamepadControls::fixAltGamepad(t);
    EXPECT_EQ(rt::toText(t->getValue(stick(1, false))).view(), "up_alt");
    EXPECT_TRUE(t->getValue(button(3)).isNull());
    EXPECT_EQ(rt::toText(t->getValue(stick(1, true))).view(), "jump");
    EXPECT_EQ(rt::toText(t->getValue(stick(0, false))).view(), "left_alt");
}

TEST_F(GamepadControlsTest, PadListenersFollowThePadObject) {
    platform::Gamepad::get(0)->sendButton(1, 1);
    EXPECT_EQ(take(events), (Log{"tap cancel", "press cancel"}));
    pad->setGamepad(platform::Gamepad::get(1));
    platform::Gamepad::get(0)->sendButton(1, 0);
    EXPECT_TRUE(events.empty());
    platform::Gamepad::get(1)->sendButton(1, 1);  // held already through slot 0's pad
    platform::Gamepad::get(1)->sendButton(1, 0);
    EXPECT_EQ(take(events), (Log{"release cancel"}));
    EXPECT_TRUE(platform::Gamepad::get(4) == nullptr);
    // A scheme that goes takes its listeners along.
    pad->destroy();
    pad = nullptr;
    platform::Gamepad::get(1)->sendButton(1, 1);
    EXPECT_TRUE(events.empty());
}

// A scheme made without a pad object has nothing to read or shake.
TEST_F(GamepadControlsTest, WithoutAPadObjectTheCallbacksFailOnTheNullObject) {
    auto bare = rt::make<GamepadControls>(nullptr, pad->controls, pad->keyNames);
    using testsupport::expectScriptError;
    expectScriptError([&] { bare->checkConnected(); }, "Null Object Reference");
    expectScriptError([&] { bare->onButton(0, 1); }, "Null Object Reference");
    expectScriptError([&] { bare->onAxis(0, 1); }, "Null Object Reference");
    expectScriptError([&] { bare->vibrate(0.5); }, "Null Object Reference");
}

}  // namespace quonda::controls::test
