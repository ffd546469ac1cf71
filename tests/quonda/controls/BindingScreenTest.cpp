#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/transition/ControlsRenderer.h"
#include "quonda/transition/Register.h"
#include "quonda/ui/ContainerSprite.h"
#include "quonda/ui/LayeredApp.h"
#include "quonda/ui/TouchAdapter.h"

namespace quonda::controls::test {

using app::Application;
using transition::ControlsKeyEvent;
using transition::ControlsRenderer;

namespace {

constexpr int32_t kEscape = 27;

class BindingScreenTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        KeyboardControls::layout = KeyboardControls::QWERTY;
        rt::registerClass<ui::test::LayeredApp>();
        transition::registerClasses();
        app = rt::make<ui::test::LayeredApp>();
        Application::setInstance(app);
        touch = rt::make<ui::TouchAdapter>();
        settings = common::Settings::load(rt::String("settings"));
        settings->clear();
        hub = rt::make<ControlsHandler>(settings);
        screen = rt::make<ui::ContainerSprite>(hub->keyboard, 800, 600);
        app->root->addChild(screen.get());
        renderer = rt::make<ControlsRenderer>(screen, 200, rt::Dynamic(), 4, 2);
        renderer->addEventListener(rt::String(ControlsRenderer::KEY_CHANGED),
                                   rt::makeFunction(
                                       [this](rt::Args a) {
                                           auto* e = a[0].as<ControlsKeyEvent>();
                                           changes.push_back((e->key.isNull() ? "*" : rt::toText(e->key).str()) +
                                                             (e->value.isNull() ? " -" : " key"));
                                           return rt::Dynamic();
                                       },
                                       1));
    }
    void TearDown() override {
        renderer = nullptr;
        screen = nullptr;
        hub = nullptr;
        touch = nullptr;
        ui::TouchAdapter::instance() = nullptr;
        settings = nullptr;
        ControlsFixture::TearDown();
    }
    // Opens the wait for an action and runs its first frame.
    void select(const char* action) {
        renderer->onSelect(rt::Dynamic(action), rt::Dynamic());
        frame();
    }
    void frame(double amount = 1) {
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), amount);
        app->dispatchEvent(e.get());
    }
    void keyUp(int32_t code) {
        auto e = rt::make<event::KeyEvent>(rt::String("key_up"), code);
        app->dispatchEvent(e.get());
    }
    std::string working(const rt::Dynamic& key) { return bound(renderer->table(), key); }
    static std::string bound(ControlSettings& t, const rt::Dynamic& key) {
        const rt::Dynamic v = t.getValue(key);
        return v.isNull() ? "" : rt::toText(v).str();
    }
    ControlSettings& hubKeyboard() { return *hub->keyboardMapping->get().as<ControlSettings>(); }

    rt::Ref<common::Settings> settings;
    rt::Ref<ControlsHandler> hub;
    rt::Ref<ui::TouchAdapter> touch;
    rt::Ref<ui::ContainerSprite> screen;
    rt::Ref<ControlsRenderer> renderer;
    std::vector<std::string> changes;
};

TEST_F(BindingScreenTest, AKeyHeldByAnotherActionMovesAndNothingReachesTheHubBeforeAccept) {
    EXPECT_TRUE(renderer->isKeyboard);
    const std::string before = bound(hubKeyboard(), kb('W'));
    ASSERT_EQ(working(kb('W')), before);
    ASSERT_FALSE(before.empty());
    select("down");
    EXPECT_EQ(changes, std::vector<std::string>{"down -"}) << "the row hides its glyph while waiting";
    keyUp('W');
    EXPECT_EQ(working(kb('W')), "down");
    EXPECT_TRUE(renderer->table().getKey(rt::Dynamic(before)).isNull()) << before << " lost its key";
    EXPECT_EQ(bound(hubKeyboard(), kb('W')), before);
    EXPECT_EQ(changes.back(), "down key");

    renderer->accept();
    EXPECT_EQ(bound(hubKeyboard(), kb('W')), "down");
    EXPECT_NE(&hubKeyboard(), &renderer->table()) << "the hub gets a copy";
    select("up");
    keyUp('W');
    EXPECT_EQ(bound(hubKeyboard(), kb('W')), "down") << "no edit reaches the hub until the next accept";
}

TEST_F(BindingScreenTest, EachPageTakesOnlyItsOwnDevice) {
    select("cancel");
    keyUp(kEscape);
    EXPECT_EQ(working(kb(kEscape)), "cancel");

    select("select");
    auto right = rt::make<event::TEvent>(rt::String(ui::TouchAdapter::UP), -1, 5.0, 5.0, 0);
    touch->dispatchEvent(right.get());
    EXPECT_EQ(working(rt::Dynamic(rt::make<MouseKey>(MouseKey::RIGHT))), "select");

    select("select");
    auto odd = rt::make<event::TEvent>(rt::String(ui::TouchAdapter::UP), 7, 5.0, 5.0, 0);
    touch->dispatchEvent(odd.get());
    EXPECT_EQ(renderer->table().getKey(rt::Dynamic("select")).as<MouseKey>()->button, MouseKey::RIGHT)
        << "a pointer without a button cancels";

    renderer->nextDevice();
    EXPECT_FALSE(renderer->isKeyboard);
    changes.clear();
    select("up");
    keyUp('Q');
    EXPECT_EQ(working(kb('Q')), "");
    EXPECT_EQ(changes.back().substr(0, 3), "up ") << "the cancel restores the row";
    select("up");
    auto pad = rt::make<event::ObjectEvent>(rt::String("controller_up"), rt::Dynamic(rt::make<ControllerKey>(9)));
    app->dispatchEvent(pad.get());
    EXPECT_EQ(working(rt::Dynamic(rt::make<ControllerKey>(9))), "up");
}

TEST_F(BindingScreenTest, AnInputBeforeTheFirstFrameIsNotSeenAndTheWaitEndsByItself) {
    renderer->onSelect(rt::Dynamic("left"), rt::Dynamic());
    keyUp('Z');
    EXPECT_NE(working(kb('Z')), "left");
    frame(999);
    keyUp('X');
    EXPECT_EQ(working(kb('X')), "left") << "still waiting after 999";

    select("right");
    frame(998);
    changes.clear();
    frame(1);
    EXPECT_EQ(changes, std::vector<std::string>{"right key"});
    keyUp('V');
    EXPECT_NE(working(kb('V')), "right") << "the wait has ended";
}

TEST_F(BindingScreenTest, SwitchingPagesDropsEditsAndResetFillsThePagesDefaults) {
    select("up");
    keyUp('K');
    renderer->nextDevice();
    renderer->nextDevice();
    EXPECT_EQ(working(kb('K')), "");
    EXPECT_EQ(working(kb('W')), bound(hubKeyboard(), kb('W')));

    renderer->nextDevice();
    renderer->table().clear();
    changes.clear();
    renderer->reset();
    auto defaults = rt::make<ControlSettings>();
    hub->defaultGamepad(defaults);
    EXPECT_EQ(working(rt::Dynamic(rt::make<ControllerKey>(0))),
              bound(*defaults, rt::Dynamic(rt::make<ControllerKey>(0))));
    EXPECT_EQ(changes, std::vector<std::string>{"* -"});
}

}  // namespace
}  // namespace quonda::controls::test
