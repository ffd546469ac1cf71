#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/Gamepad.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/event/KeyEvent.h"

namespace quonda::controls::test {

namespace {

std::string bound(const rt::Ref<common::mutable_::Mutable>& mapping, const rt::Dynamic& key) {
    const rt::Dynamic v = mapping->get().as<ControlSettings>()->getValue(key);
    return v.isNull() ? "" : rt::toText(v).str();
}

rt::Dynamic padButton(int32_t b) {
    return rt::Dynamic(rt::make<ControllerKey>(b));
}

// A game's hub: more actions, and its own defaults over the engine's.
class GameHub : public ControlsHandler {
    RT_CLASS(GameHub)
public:
    explicit GameHub(rt::Ref<common::Settings> s)
        : ControlsHandler(
              Deferred{}, std::move(s),
              rt::makeArray({rt::Dynamic("up"), rt::Dynamic("down"), rt::Dynamic("left"), rt::Dynamic("right"),
                             rt::Dynamic("select"), rt::Dynamic("cancel"), rt::Dynamic("jump")}),
              false) {
        start();
    }
    void defaultKeyboard(const rt::Ref<ControlSettings>& t) override {
        ControlsHandler::defaultKeyboard(t);
        t->setKey(rt::Dynamic("jump"), rt::Dynamic(rt::make<KeyboardKey>('J')));
    }
};

void GameHub::reflect(rt::ClassBuilder<GameHub>& c) {
    c.name("test.GameHub").parent<ControlsHandler>().noCtor();
}

}  // namespace

class HubTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        KeyboardControls::layout = KeyboardControls::QWERTY;
        rt::registerClass<GameHub>();
        settings = common::Settings::load(rt::String("settings"));
        settings->clear();
    }
    rt::Ref<common::Settings> settings;
};

TEST_F(HubTest, FirstStartHasTheDefaultsAndWritesNothing) {
    auto hub = rt::make<ControlsHandler>(settings);
    EXPECT_EQ(ControlsHandler::instance().get(), hub.get());
    EXPECT_EQ(hub->keyNames->length(), 6);
    EXPECT_EQ(bound(hub->keyboardMapping, kb('W')), "up");
    EXPECT_EQ(bound(hub->gamepadMapping, padButton(0)), "select");
    EXPECT_FALSE(settings->get(rt::String("controls"))->isBytes());
    EXPECT_EQ(hub->keyboard->controls.get(), hub->keyboardMapping.get());

    auto game = rt::make<GameHub>(settings);
    EXPECT_EQ(bound(game->keyboardMapping, kb('J')), "jump");
    EXPECT_EQ(game->keyboard->getKeyCode(rt::String("jump")), 12);
}

TEST_F(HubTest, SavedBindingsComeBackWithTheMenuKeysRestored) {
    auto hub = rt::make<ControlsHandler>(settings);
    auto* keys = hub->keyboardMapping->get().as<ControlSettings>();
    keys->setKey(rt::Dynamic("up_alt"), kb('K'));
    keys->setKey(rt::Dynamic("select"), kb('Q'));
    hub->save();
    ASSERT_TRUE(settings->get(rt::String("controls"))->isBytes());
    hub->updateSettings();
    EXPECT_EQ(bound(hub->keyboardMapping, kb(38)), "up_alt");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('K')), "");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('Q')), "select");
    EXPECT_EQ(bound(hub->gamepadMapping, padButton(13)), "down");

    // A fresh hub over the same file reads the same.
    common::Settings::settings = nullptr;
    auto again = rt::make<ControlsHandler>(common::Settings::load(rt::String("settings")));
    EXPECT_EQ(bound(again->keyboardMapping, kb('Q')), "select");
}

TEST_F(HubTest, AnUnreadableRecordGivesTheDefaultsOverWhatWasRead) {
    auto keyboard = table({{"jump", kb('J')}, {"up", kb('I')}});
    common::BytesOutput out;
    keyboard->save(out);
    std::vector<uint8_t> bytes = out.getBytes();
    bytes.insert(bytes.end(), {6, 0, 's', 'e'});  // the pad table cut short
    settings->get(rt::String("controls"))->setBytes(rt::Dynamic(rt::make<common::Bytes>(bytes)));
    auto hub = rt::make<ControlsHandler>(settings);
    EXPECT_EQ(bound(hub->keyboardMapping, kb('J')), "jump");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('W')), "up");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('I')), "");
    EXPECT_EQ(bound(hub->gamepadMapping, padButton(12)), "up");

    settings->get(rt::String("controls"))->setInt(rt::Dynamic(5));  // not bytes at all
    hub->updateSettings();
    EXPECT_EQ(bound(hub->keyboardMapping, kb('J')), "");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('W')), "up");
}

TEST_F(HubTest, PadSlotsConnectAndComeBack) {
    auto hub = rt::make<ControlsHandler>(settings);
    Log hubEvents;
    for (const char* type : {"connect", "disconnect"})
        hub->addEventListener(
            rt::String(type),
            rt::makeFunction(
                [&hubEvents, type](rt::Args a) {
                    auto* e = a[0].as<event::ObjectEvent>();
                    hubEvents.push_back(std::string(type) + (e->object.as<GamepadControls>() ? " pad" : ""));
                    return rt::Dynamic();
                },
                1));
    platform::Gamepad::sendConnect(2, "pad");
    ASSERT_EQ(hub->gamepads->length(), 3);
    EXPECT_TRUE(hub->gamepads->get(0).isNull());
    auto scheme = hub->gamepads->get(2).asRef<GamepadControls>();
    ASSERT_TRUE(scheme);
    EXPECT_TRUE(scheme->connected);
    Log padEvents;
    watch(*scheme, padEvents);
    scheme->addEventListener(rt::String("disconnect"), rt::makeFunction(
                                                           [&padEvents](rt::Args) {
                                                               padEvents.emplace_back("disconnect");
                                                               return rt::Dynamic();
                                                           },
                                                           1));
    platform::Gamepad::get(2)->sendButton(0, 1);
    hub->keyboard->handleDown(kb('W'));
    Log keyboardEvents;
    watch(*hub->keyboard, keyboardEvents);
    hub->releaseAll();
    EXPECT_EQ(take(keyboardEvents), (Log{"release up"}));
    platform::Gamepad::get(2)->sendButton(0, 0);
    platform::Gamepad::get(2)->sendButton(0, 1);
    platform::Gamepad::sendDisconnect(2);
    EXPECT_EQ(take(padEvents), (Log{"tap select", "press select", "release select", "tap select", "press select",
                                    "release select", "disconnect"}));
    EXPECT_FALSE(scheme->connected);
    platform::Gamepad::sendConnect(2, "pad");
    EXPECT_EQ(hub->gamepads->get(2).asObject(), scheme.get());
    EXPECT_EQ(take(hubEvents), (Log{"connect pad", "disconnect pad", "connect pad"}));

    // Input from a pad whose scheme was marked gone brings it back through the hub.
    scheme->destroy();
    platform::Gamepad::get(2)->sendButton(3, 1);
    EXPECT_TRUE(scheme->connected);
    EXPECT_EQ(take(hubEvents), (Log{"connect pad"}));

    hub->onGamepadConnect(9);  // a slot the platform does not serve
    hub->onGamepadDisconnect(1);
    EXPECT_TRUE(hubEvents.empty());
}

TEST_F(HubTest, ResetListenersSubscribesEverySchemeAgain) {
    auto hub = rt::make<ControlsHandler>(settings);
    platform::Gamepad::sendConnect(0, "pad");
    platform::Gamepad::sendDisconnect(0);
    auto scheme = hub->gamepads->get(0).asRef<GamepadControls>();
    hub->keyboard->destroy();
    hub->resetListeners();
    EXPECT_TRUE(scheme->connected);
    Log heard;
    watch(*hub->keyboard, heard);
    auto e = rt::make<event::KeyEvent>(rt::String("key_down"), 'W');
    app->dispatchEvent(e.get());
    EXPECT_EQ(heard, (Log{"tap up", "press up"}));
}

class AdaptiveTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        hub = rt::make<ControlsHandler>(settings);
        platform::Gamepad::sendConnect(0, "pad");
        padScheme = hub->gamepads->get(0).asRef<GamepadControls>();
        front = hub->get_adaptive();
        watch(*front, events);
        front->getControls()->addEventListener(rt::String("updated"), rt::makeFunction(
                                                                          [this](rt::Args) {
                                                                              ++updates;
                                                                              return rt::Dynamic();
                                                                          },
                                                                          1));
    }
    void key(const char* type, int32_t code) {
        auto e = rt::make<event::KeyEvent>(rt::String(type), code);
        app->dispatchEvent(e.get());
    }
    rt::Ref<ControlsHandler> hub;
    rt::Ref<GamepadControls> padScheme;
    rt::Ref<AdaptiveControls> front;
    Log events;
    int updates = 0;
};

TEST_F(AdaptiveTest, TheDeviceLastPressedBecomesCurrent) {
    const auto table0 = front->getControls();
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(hub->keyboard.get()));
    platform::Gamepad::get(0)->sendButton(0, 1);
    EXPECT_EQ(take(events), (Log{"tap select", "press select"}));
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(padScheme.get()));
    EXPECT_EQ(front->getControls().get(), table0.get());
    EXPECT_EQ(front->getControls()->get().asObject(), hub->gamepadMapping->get().asObject());
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(front->isPressed(8));
    platform::Gamepad::get(0)->sendButton(0, 0);
    platform::Gamepad::get(0)->sendButton(0, 1);
    EXPECT_EQ(take(events), (Log{"release select", "tap select", "press select"}));

    // Movements below the threshold and unbound buttons press nothing and switch nothing.
    key("key_up", 'Q');
    platform::Gamepad::get(0)->sendAxis(0, 0.2);
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(padScheme.get()));

    key("key_down", 'W');
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    EXPECT_EQ(front->getControls()->get().asObject(), hub->keyboardMapping->get().asObject());
    EXPECT_EQ(front->getKeyCode(rt::String("cancel_alt")), 11);

    // A new table in the current scheme's value reaches the front.
    hub->updateSettings();
    EXPECT_EQ(front->getControls()->get().asObject(), hub->keyboardMapping->get().asObject());
}

TEST_F(AdaptiveTest, PointerFollowsTheSchemeCurrentOnEntry) {
    // Made with no scheme current yet, the front hid the pointer.
    auto& calls = PointerStandIn::instance()->calls;
    EXPECT_EQ(take(calls), (Log{"hide"}));
    platform::Gamepad::get(0)->sendButton(0, 1);
    EXPECT_EQ(take(calls), (Log{"show"}));
    platform::Gamepad::get(0)->sendButton(0, 0);
    platform::Gamepad::get(0)->sendButton(0, 1);
    EXPECT_EQ(take(calls), (Log{"hide"}));
    key("key_down", 'W');
    EXPECT_EQ(take(calls), (Log{"hide"}));
    key("key_up", 'W');
    key("key_down", 'W');
    EXPECT_EQ(take(calls), (Log{"show"}));
    AdaptiveControls::ADAPTIVE_ONLY = false;
    platform::Gamepad::get(0)->sendButton(1, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AdaptiveTest, LosingTheCurrentPadFallsBackToTheKeyboard) {
    platform::Gamepad::sendConnect(1, "second");
    Log lost;
    front->addEventListener(rt::String("disconnect"), rt::makeFunction(
                                                          [&lost](rt::Args) {
                                                              lost.emplace_back("disconnect");
                                                              return rt::Dynamic();
                                                          },
                                                          1));
    platform::Gamepad::get(0)->sendButton(0, 1);
    platform::Gamepad::sendDisconnect(1);  // not current: nothing
    EXPECT_TRUE(lost.empty());
    take(events);
    platform::Gamepad::sendDisconnect(0);
    EXPECT_EQ(lost, (Log{"disconnect"}));
    EXPECT_EQ(take(events), (Log{"release select"}));
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(hub->keyboard.get()));
    EXPECT_EQ(front->getControls()->get().asObject(), hub->keyboardMapping->get().asObject());
    // A scheme that went away no longer switches the front.
    padScheme->handleDown(padButton(1));
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(hub->keyboard.get()));
}

TEST_F(AdaptiveTest, PrioritiesMoveTheFrontAndTheKeyboardOnly) {
    front->incPriority(3);
    EXPECT_EQ(front->currentPriority(), 3);
    EXPECT_EQ(hub->keyboard->currentPriority(), 3);
    EXPECT_EQ(padScheme->currentPriority(), 0);
}

}  // namespace quonda::controls::test
