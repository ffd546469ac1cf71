/*
 * Runs the controls hub on stored settings and simulated input, and checks which action names come
 * out. HubTest gives each test cleared settings and a QWERTY layout; the hub built on them owns a
 * keyboard scheme and pad schemes, which turn keys and buttons into the tap, press and release
 * events that watch() logs. SdlPadTest puts SDL's virtual devices in front of the same path, so
 * input runs from SDL through platform::Gamepad to the schemes. AdaptiveTest adds the adaptive
 * front, which passes on the events of the scheme in use and shows that scheme's table as its own.
 * take() empties a log as it returns it, so an expectation on it covers what came since the
 * previous take().
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlsFixture.h"
#include "platform/Gamepad.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/event/KeyEvent.h"
#include "support/ScriptError.h"

namespace quonda::controls::test {

namespace {

// Looks a binding up from the key's side: the text of the action that holds this key, or "" when
// none does. The table is fetched through the mapping on each call, so the answer follows a table
// that updateSettings() has replaced.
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
    // The base is built with Deferred and start() is called here instead, because a virtual call
    // made while the base constructor runs would reach ControlsHandler::defaultKeyboard and miss
    // the override below, leaving "jump" without its key.
    explicit GameHub(rt::Ref<common::Settings> s)
        : ControlsHandler(
              Deferred{}, std::move(s),
              rt::makeArray({rt::Dynamic("up"), rt::Dynamic("down"), rt::Dynamic("left"), rt::Dynamic("right"),
                             rt::Dynamic("select"), rt::Dynamic("cancel"), rt::Dynamic("jump")}),
              false) {
        start();
    }
    void defaultKeyboard(const rt::Ref<ControlSettings>& t) override {
        // The engine's bindings go in first and the game adds its own to the same table; without
        // this call the menu actions would have no default keys in this hub.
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
        // The default letters depend on this static layout, so it is fixed before a hub is built;
        // on AZERTY, for instance, "up" would sit on Z and the checks for W would fail.
        KeyboardControls::layout = KeyboardControls::QWERTY;
        rt::registerClass<GameHub>();
        settings = common::Settings::load(rt::String("settings"));
        // Empties what an earlier test may have stored, so that a hub made next starts from its
        // defaults.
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
    // The scheme holds the same mapping object as the hub, not a copy, which is how a new table
    // put into the mapping reaches the keyboard.
    EXPECT_EQ(hub->keyboard->controls.get(), hub->keyboardMapping.get());

    auto game = rt::make<GameHub>(settings);
    EXPECT_EQ(bound(game->keyboardMapping, kb('J')), "jump");
    // Each action takes two codes, one for itself and one for its "_alt" form, so the action at
    // index i has code 2i and its alternative 2i + 1. "jump" is at index 6 in the game's list,
    // which gives 12. The same rule gives 0 for "up", 8 for "select" and 11 for "cancel_alt" in
    // the tests below.
    EXPECT_EQ(game->keyboard->getKeyCode(rt::String("jump")), 12);
}

TEST_F(HubTest, SavedBindingsComeBackWithTheMenuKeysRestored) {
    auto hub = rt::make<ControlsHandler>(settings);
    auto* keys = hub->keyboardMapping->get().as<ControlSettings>();
    // One fixed menu key and one ordinary key are moved, to tell the two apart after loading:
    // "up_alt" has to return to the Up arrow (38), while "select" may stay on Q.
    keys->setKey(rt::Dynamic("up_alt"), kb('K'));
    keys->setKey(rt::Dynamic("select"), kb('Q'));
    hub->save();
    ASSERT_TRUE(settings->get(rt::String("controls"))->isBytes());
    hub->updateSettings();
    EXPECT_EQ(bound(hub->keyboardMapping, kb(38)), "up_alt");
    // An action holds one key, so putting "up_alt" back on 38 takes it off K.
    EXPECT_EQ(bound(hub->keyboardMapping, kb('K')), "");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('Q')), "select");
    // Only keyboard keys were changed, and the pad's table comes through the same save and load
    // with its bindings intact.
    EXPECT_EQ(bound(hub->gamepadMapping, padButton(13)), "down");

    // A fresh hub over the same file reads the same.
    common::Settings::settings = nullptr;
    auto again = rt::make<ControlsHandler>(common::Settings::load(rt::String("settings")));
    EXPECT_EQ(bound(again->keyboardMapping, kb('Q')), "select");
}

// Each device falls back to its defaults on its own: one table that cannot be read keeps
// the other's bindings.
TEST_F(HubTest, AnUnreadableTableGivesItsOwnDeviceTheDefaults) {
    common::BytesOutput keyboardOut;
    table({{"jump", kb('J')}, {"up", kb('I')}})->save(keyboardOut);
    const std::vector<uint8_t> keyboardBytes = keyboardOut.getBytes();
    common::BytesOutput padOut;
    table({{"select", padButton(3)}})->save(padOut);
    const std::vector<uint8_t> padBytes = padOut.getBytes();
    // Joins the parts in the order the hub reads them, the keyboard's table first and the pad's
    // after it.
    const auto record = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> bytes;
        for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
        return rt::Dynamic(rt::make<common::Bytes>(bytes));
    };
    // A table without a single binding. It can be read, but it counts as unusable all the same,
    // since a device with nothing bound could not work the menus.
    const std::vector<uint8_t> empty = {0, 0};
    // Ends in the middle of an entry: the 6 in front is followed by just two letters.
    const std::vector<uint8_t> cutShort = {6, 0, 's', 'e'};
    struct Case {
        const char* what;
        rt::Dynamic bytes;
        bool keyboardKept, padKept;
    };
    // The flags say whose stored bindings survive. An empty keyboard table still has an end, so
    // the pad's table after it is found and kept. One that is cut short leaves nothing after it to
    // read, so in the last case both devices get their defaults.
    const Case cases[] = {
        {"the pad unbound whole", record({keyboardBytes, empty}), true, false},
        {"the pad cut short", record({keyboardBytes, cutShort}), true, false},
        {"the keyboard unbound whole", record({empty, padBytes}), false, true},
        {"the keyboard cut short", record({cutShort}), false, false},
    };
    auto hub = rt::make<ControlsHandler>(settings);
    // The same hub goes through all the cases, so each updateSettings() has to replace both
    // tables; a binding left over from the case before, such as "up" on I, would fail the next
    // one.
    for (const Case& c : cases) {
        settings->get(rt::String("controls"))->setBytes(c.bytes);
        hub->updateSettings();
        SCOPED_TRACE(c.what);
        // A kept keyboard table has the player's "up" on I, W unbound and the arrows back.
        EXPECT_EQ(bound(hub->keyboardMapping, kb('I')), c.keyboardKept ? "up" : "");
        EXPECT_EQ(bound(hub->keyboardMapping, kb('W')), c.keyboardKept ? "" : "up");
        // Holds in every case but for two reasons: the defaults include the arrow, and a kept
        // table, which was saved without it, has it added on loading.
        EXPECT_EQ(bound(hub->keyboardMapping, kb(38)), "up_alt");
        EXPECT_EQ(bound(hub->gamepadMapping, padButton(3)), c.padKept ? "select" : "");
        // Button 12 is the pad's default for "up". A kept table is not filled up with such
        // defaults, so there it stays unbound.
        EXPECT_EQ(bound(hub->gamepadMapping, padButton(12)), c.padKept ? "" : "up");
    }

    settings->get(rt::String("controls"))->setInt(rt::Dynamic(5));  // not bytes at all
    hub->updateSettings();
    // "jump" belongs to the game's hub, not to this plain one, so J has no action among the
    // defaults.
    EXPECT_EQ(bound(hub->keyboardMapping, kb('J')), "");
    EXPECT_EQ(bound(hub->keyboardMapping, kb('W')), "up");
}

// Moving the key focus lets go of every held action: its key-up may never come.
TEST_F(HubTest, MovingTheKeyFocusReleasesHeldActions) {
    auto hub = rt::make<ControlsHandler>(settings);
    // Pressed before the log is attached, so that the log holds just what the change of focus
    // causes.
    hub->keyboard->handleDown(kb('W'));
    Log heard;
    watch(*hub->keyboard, heard);
    ASSERT_TRUE(hub->keyboard->isPressed(0));
    app->setFocus(nullptr);
    EXPECT_FALSE(hub->keyboard->isPressed(0));
    EXPECT_EQ(heard, (Log{"release up"}));
}

// Follows one pad through connecting, input, release, disconnecting and coming back. The scheme of
// a slot is made once and used again, so listeners added to it still work after the pad returns.
TEST_F(HubTest, PadSlotsConnectAndComeBack) {
    auto hub = rt::make<ControlsHandler>(settings);
    Log hubEvents;
    for (const char* type : {"connect", "disconnect"})
        hub->addEventListener(
            rt::String(type),
            rt::makeFunction(
                [&hubEvents, type](rt::Args a) {
                    auto* e = a[0].as<event::ObjectEvent>();
                    // Logs " pad" only if the event carries a GamepadControls, so the expected
                    // texts also check what the hub sends along.
                    hubEvents.push_back(std::string(type) + (e->object.as<GamepadControls>() ? " pad" : ""));
                    return rt::Dynamic();
                },
                1));
    platform::Gamepad::sendConnect(2, "pad");
    // Connecting slot 2 first makes the list long enough for index 2; the slots before it stay
    // null, so code that walks the list has to expect gaps.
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
    // Lets go of actions on the keyboard and on the pads alike: "up" shows in the keyboard's log
    // and "select" in the pad's, checked further down.
    hub->releaseAll();
    EXPECT_EQ(take(keyboardEvents), (Log{"release up"}));
    // The action was already let go by releaseAll(), so this button-up adds no second "release
    // select" to the log. The press after it starts a new hold, which the disconnect then has to
    // end.
    platform::Gamepad::get(2)->sendButton(0, 0);
    platform::Gamepad::get(2)->sendButton(0, 1);
    platform::Gamepad::sendDisconnect(2);
    // The last two entries show the order on losing a pad: held actions are released before
    // "disconnect" is sent, so a listener has no action left hanging when it hears of the loss.
    EXPECT_EQ(take(padEvents), (Log{"tap select", "press select", "release select", "tap select", "press select",
                                    "release select", "disconnect"}));
    EXPECT_FALSE(scheme->connected);
    platform::Gamepad::sendConnect(2, "pad");
    // The same object as before, not a new scheme for the same slot.
    EXPECT_EQ(hub->gamepads->get(2).asObject(), scheme.get());
    EXPECT_EQ(take(hubEvents), (Log{"connect pad", "disconnect pad", "connect pad"}));

    // Input from a pad whose scheme was marked gone brings it back through the hub.
    scheme->destroy();
    platform::Gamepad::get(2)->sendButton(3, 1);
    EXPECT_TRUE(scheme->connected);
    EXPECT_EQ(take(hubEvents), (Log{"connect pad"}));

    hub->onGamepadConnect(9);  // a slot the platform does not serve
    // Slot 1 lies inside the list but never had a pad, so there is no scheme to report and no
    // event is sent.
    hub->onGamepadDisconnect(1);
    EXPECT_TRUE(hubEvents.empty());
}

// SDL's own pads, attached as virtual game controllers, through the platform to the hub.
class SdlPadTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        platform::Gamepad::startSdl();
        // Virtual pads need SDL's controller subsystem; if it did not start, the test stops here
        // with SDL's message instead of failing later on missing events.
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << SDL_GetError();
    }
    // Pads that a test left attached are removed while SDL still runs. This calls SDL directly
    // rather than detach(), which would erase from the vector being walked.
    void TearDown() override {
        for (SDL_JoystickID id : attached)
            if (SDL_Joystick* j = SDL_JoystickFromInstanceID(id)) SDL_JoystickDetachVirtual(deviceOf(j));
        platform::Gamepad::stopSdl();
        HubTest::TearDown();
    }
    // Attaches a pad and returns its SDL instance id.
    SDL_JoystickID attach(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit for each control the pad has. With SDL's six controller axes this is (1 << 6) -
        // 1 = 63, the lowest six bits set.
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = name;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        attached.push_back(id);
        // SDL_JoystickFromInstanceID finds just joysticks that have been opened, so the "device
        // added" event has to reach the platform before button(), axis() or detach() can use the
        // id.
        pump();
        return id;
    }
    void detach(SDL_JoystickID id) {
        SDL_JoystickDetachVirtual(deviceOf(SDL_JoystickFromInstanceID(id)));
        std::erase(attached, id);
        pump();
    }
    // Sets the state and pumps at once. SDL turns a virtual pad's state into events when it is
    // polled, so a press and a release set without a poll between them would leave no event.
    void button(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(id), b, down ? 1 : 0);
        pump();
    }
    void axis(SDL_JoystickID id, SDL_GameControllerAxis a, int16_t value) {
        SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(id), a, value);
        pump();
    }
    // SDL detaches by device index, and indexes shift as pads come and go, while the instance id
    // stays. The index is therefore looked up each time; a null or unlisted joystick gives -1.
    static int deviceOf(SDL_Joystick* j) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (j && SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(j)) return i;
        return -1;
    }
    // Hands every waiting SDL event to the platform and returns when the queue is empty, so its
    // effects on the hub are complete before the next expectation.
    static void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) platform::Gamepad::handleSdlEvent(&e);
    }
    std::vector<SDL_JoystickID> attached;
};

TEST_F(SdlPadTest, VirtualPadsTakeSlotsAndDriveTheirSchemes) {
    auto hub = rt::make<ControlsHandler>(settings);
    Log hubEvents;
    for (const char* type : {"connect", "disconnect"})
        hub->addEventListener(rt::String(type), rt::makeFunction(
                                                    [&hubEvents, type](rt::Args a) {
                                                        auto* scheme = a[0].as<event::ObjectEvent>()
                                                                           ->object.as<GamepadControls>();
                                                        hubEvents.push_back(std::string(type) + " " +
                                                                            std::to_string(scheme->gamepad->index));
                                                        return rt::Dynamic();
                                                    },
                                                    1));
    const SDL_JoystickID first = attach("first");
    const SDL_JoystickID second = attach("second");
    EXPECT_EQ(take(hubEvents), (Log{"connect 0", "connect 1"}));
    EXPECT_EQ(platform::Gamepad::get(1)->id(), "second");

    auto scheme = hub->gamepads->get(1).asRef<GamepadControls>();
    ASSERT_TRUE(scheme);
    Log actions;
    watch(*scheme, actions);
    std::vector<std::string> values;
    // Listens to the raw pad beside the scheme, so the test can check the platform's numbers and
    // the resulting actions separately. The first argument is the key under which remove() later
    // takes the callbacks off.
    platform::Gamepad::get(1)->notify(
        this, [&](int i, double v) { values.push_back("axis " + std::to_string(i) + " " + std::to_string(v)); },
        [&](int i, double v) { values.push_back("button " + std::to_string(i) + " " + std::to_string(v)); });
    button(second, SDL_CONTROLLER_BUTTON_A, true);
    button(second, SDL_CONTROLLER_BUTTON_A, false);
    button(second, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    // SDL counts the stick pushed up negative; the game positive, its "up" direction (bound
    // as the alternative, and heard as "up").
    axis(second, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // A trigger is reported twice, as axis 5 and as button 7. Neither adds an action, so it
    // appears in the raw values alone.
    axis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(take(actions), (Log{"tap select", "press select", "release select", "tap down", "press down",
                                  "tap up", "press up"}));
    // Full deflection of -32768 arrives as exactly 1.0 on axis 1, with the sign turned, and the
    // D-pad's down arrives as button 13, the one bound to "down".
    EXPECT_EQ(values, (std::vector<std::string>{"button 0 1.000000", "button 0 0.000000", "button 13 1.000000",
                                                "axis 1 1.000000", "axis 5 1.000000", "button 7 1.000000"}));
    // The callbacks write to the local vector, so they have to be gone before it is.
    platform::Gamepad::get(1)->remove(this);

    // The first slot frees and is the one a new pad takes.
    detach(first);
    EXPECT_EQ(take(hubEvents), (Log{"disconnect 0"}));
    attach("third");
    EXPECT_EQ(take(hubEvents), (Log{"connect 0"}));
    EXPECT_EQ(platform::Gamepad::get(0)->id(), "third");
}

// Both kinds of scheme are taken out of service first, the pad by a disconnect and the keyboard by
// destroy(), so that resetListeners() has something to restore in each.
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
    // One tap and one press: the keyboard listens again and is subscribed once, not twice.
    EXPECT_EQ(heard, (Log{"tap up", "press up"}));
}

// Starts each test with a hub, one pad in slot 0 and the front watched; updates counts how often
// the front's own table changes.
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
        // Goes through the application like a real key, so it tests the scheme's subscription as
        // well as its bindings.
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
    // The front keeps one mapping for its whole life and changes the table inside it, so code that
    // holds the mapping follows each switch of device and can listen for "updated".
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

    // W is bound, so this press makes the keyboard current; the unbound Q and the slight tilt of
    // the stick before it left the pad in place.
    key("key_down", 'W');
    EXPECT_EQ(take(events), (Log{"tap up", "press up"}));
    EXPECT_EQ(front->getControls()->get().asObject(), hub->keyboardMapping->get().asObject());
    EXPECT_EQ(front->getKeyCode(rt::String("cancel_alt")), 11);

    // A new table in the current scheme's value reaches the front.
    hub->updateSettings();
    // updateSettings() put a new table into the hub's mapping; the front has to show that one and
    // not the table it took over at the switch.
    EXPECT_EQ(front->getControls()->get().asObject(), hub->keyboardMapping->get().asObject());
}

// The pointer is set from the scheme that was current when the press came in, before that press
// switches the front. The first pad button thus still finds the keyboard and shows the pointer,
// and the second finds the pad and hides it. W then finds the pad and hides it again, and the next
// W finds the keyboard and shows it.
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
    // With this off the front leaves the pointer alone, even for a press that changes the device.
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
    // Drops the tap and press of "select", so that the release caused by the disconnect stands
    // alone below.
    take(events);
    platform::Gamepad::sendDisconnect(0);
    EXPECT_EQ(lost, (Log{"disconnect"}));
    // The front passes on the pad's last release although it then moves to the keyboard, so an
    // action held through the front does not stay held.
    EXPECT_EQ(take(events), (Log{"release select"}));
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(hub->keyboard.get()));
    EXPECT_EQ(front->getControls()->get().asObject(), hub->keyboardMapping->get().asObject());
    // A scheme that went away no longer switches the front.
    padScheme->handleDown(padButton(1));
    EXPECT_EQ(front->current.get(), static_cast<IControls*>(hub->keyboard.get()));
}

// The hub always sends the scheme; anything else in the event is a fault of its sender.
TEST_F(AdaptiveTest, ADisconnectWithoutASchemeFails) {
    using testsupport::expectScriptError;
    const auto sent = [](const rt::Dynamic& object) {
        return rt::Dynamic(rt::make<event::ObjectEvent>(rt::String("disconnect"), object));
    };
    expectScriptError([&] { front->disconnect(sent(rt::Dynamic())); }, "Null Object Reference");
    expectScriptError([&] { front->disconnect(sent(padButton(1))); }, "Invalid Cast");
}

// The front hands its change of priority on to the keyboard, while a pad scheme keeps its own
// value, even when it is connected.
TEST_F(AdaptiveTest, PrioritiesMoveTheFrontAndTheKeyboardOnly) {
    front->incPriority(3);
    EXPECT_EQ(front->currentPriority(), 3);
    EXPECT_EQ(hub->keyboard->currentPriority(), 3);
    EXPECT_EQ(padScheme->currentPriority(), 0);
}

}  // namespace quonda::controls::test
