// Screens: the design-size scaling, the camera's lens and colour grading from the
// settings, the split of the window among player screens, the loading screen's frame, the
// game screen's eye offset and player slot, and the game's default bindings.

#include <gtest/gtest.h>

#include <cmath>

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/Services.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "tests/game/GameRootFixture.h"
#include "ui/CameraScreen.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/MyController.h"
#include "ui/MyPreloader.h"
#include "ui/Screen.h"
#include "ui/SplitScreen.h"

namespace {

using quonda::controls::AdaptiveControls;
using quonda::controls::ControlSettings;

class ScreensTest : public gameroottest::GameRootTest {
protected:
    static rt::Ref<quonda::common::Data> setting(const char* key) {
        return quonda::adv::AdvApp::settings->get(rt::String(key));
    }
    static rt::Dynamic rootContainer() { return rt::Dynamic(rt::make<quonda::display::DisplayObjectContainer>()); }
};

TEST_F(ScreensTest, ScalesTheDesignSizeToThePixelSize) {
    struct Case {
        int32_t w, h;
        double width, height, scale;
    } cases[] = {{1280, 720, 1280, 720, 1}, {640, 360, 1280, 720, 0.5}, {820, 1440, 820, 1440, 1}};
    for (const Case& c : cases) {
        auto s = rt::make<ui::Screen>();
        s->resize(c.w, c.h);
        EXPECT_DOUBLE_EQ(s->getWidth(), c.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s->getHeight(), c.height) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s->get_scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(s->get_scaleY(), c.scale);
    }
}

TEST_F(ScreensTest, LayersStackInOrderWhateverOrderTheyAreFirstUsedIn) {
    auto s = rt::make<ui::Screen>();
    auto top = rt::make<quonda::display::DisplayObjectContainer>();
    auto window = rt::make<quonda::display::DisplayObjectContainer>();
    s->addDisplay(rt::Dynamic(top), ui::Screen::OVER_UI);
    s->addDisplay(rt::Dynamic(window), ui::Screen::UI);
    ASSERT_EQ(s->sprite->numChildren(), 4);
    EXPECT_EQ(s->sprite->getChildAt(2).get(), window->parent.get());
    EXPECT_EQ(s->sprite->getChildAt(3).get(), top->parent.get());
    auto error = [&](int32_t layer) {
        try {
            s->addDisplay(rt::Dynamic(window), layer);
        } catch (const rt::ScriptException&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(error(-1));
    EXPECT_TRUE(error(1 << 20));
}

TEST_F(ScreensTest, FieldOfViewFollowsTheSettingAndTheAspect) {
    struct Case {
        int32_t w, h;
        double fov;
    } cases[] = {{1600, 900, 95}, {1200, 900, 82.27}, {900, 900, 71.25}, {5000, 1000, 150}};
    for (const Case& c : cases) {
        auto s = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
        s->resize(c.w, c.h);
        EXPECT_NEAR(s->camera->fov, c.fov, 0.01) << c.w << "x" << c.h;
    }
    auto s = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
    setting("fov")->setInt(rt::Dynamic(80));
    s->resize(1600, 900);
    EXPECT_NEAR(s->camera->fov, 95, 1e-9);  // only a Float counts
    setting("fov")->setFloat(rt::Dynamic(80.0));
    s->updateFOV();
    EXPECT_NEAR(s->camera->fov, 80, 1e-9);
}

TEST_F(ScreensTest, ColourSettingsApplyWhileTheScreenIsShown) {
    auto s = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
    const rt::Dynamic root = rootContainer();
    s->resize(1280, 720);
    s->initScreen(root);
    quonda::display::ColorTransform& grade = *s->viewLayer()->colorTransform;
    EXPECT_EQ(grade.brightness, 10);
    EXPECT_EQ(grade.contrast, 10);
    EXPECT_EQ(grade.saturation, 20);
    setting("brightness")->setFloat(rt::Dynamic(14.0));
    EXPECT_EQ(grade.brightness, 14);
    s->destroyScreen(root);
    setting("brightness")->setFloat(rt::Dynamic(3.0));
    setting("contrast")->setFloat(rt::Dynamic(3.0));
    EXPECT_EQ(grade.brightness, 14);
    EXPECT_EQ(grade.contrast, 10);
}

TEST_F(ScreensTest, OnlyScreensOnTheAdaptiveFrontShowThePointerByDevice) {
    const rt::Dynamic root = rootContainer();
    auto adaptive = rt::make<ui::Screen>();
    auto pad = rt::make<ui::Screen>(rt::Dynamic(rt::String("a pad's controls")));
    adaptive->initScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
    EXPECT_EQ(root.as<quonda::display::DisplayObjectContainer>()->getChildAt(0).get(), adaptive->sprite.get());
    pad->initScreen(root);
    EXPECT_FALSE(AdaptiveControls::ADAPTIVE_ONLY);
    // The newer screen goes under everything in the root.
    EXPECT_EQ(root.as<quonda::display::DisplayObjectContainer>()->getChildAt(0).get(), pad->sprite.get());
    pad->destroyScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);

    // A split screen counts as adaptive only when all of its screens are.
    auto mixed = rt::make<ui::SplitScreen>(
        rt::makeArray({rt::Dynamic(rt::make<ui::Screen>(rt::Dynamic(rt::String("pad")))), rt::Dynamic(adaptive)}));
    mixed->initScreen(root);
    EXPECT_FALSE(AdaptiveControls::ADAPTIVE_ONLY);
    mixed->destroyScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
    AdaptiveControls::ADAPTIVE_ONLY = false;
    rt::make<ui::SplitScreen>(rt::make<rt::ArrayObj>())->initScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
}

TEST_F(ScreensTest, SplitScreenFillsTwoColumnsRowByRow) {
    struct Cell {
        double x, y;
        int32_t w, h;
    };
    struct Case {
        int n, w, h;
        std::vector<Cell> cells;
    } cases[] = {
        {1, 1280, 720, {{7, 9, 1280, 720}}},  // one screen keeps its place
        {2, 1280, 720, {{0, 0, 640, 720}, {640, 0, 640, 720}}},
        {3, 1281, 721, {{0, 0, 640, 360}, {640, 0, 640, 360}, {0, 360, 640, 360}}},
        {4, 1280, 720, {{0, 0, 640, 360}, {640, 0, 640, 360}, {0, 360, 640, 360}, {640, 360, 640, 360}}},
    };
    for (const Case& c : cases) {
        auto list = rt::make<rt::ArrayObj>();
        for (int i = 0; i < c.n; ++i) {
            auto s = rt::make<ui::CameraScreen>(rt::Dynamic(), rt::Dynamic());
            s->set_x(7);
            s->set_y(9);
            list->items.emplace_back(s);
        }
        rt::make<ui::SplitScreen>(list)->resize(c.w, c.h);
        for (int i = 0; i < c.n; ++i) {
            auto* s = list->items[size_t(i)].as<ui::CameraScreen>();
            const Cell& cell = c.cells[size_t(i)];
            EXPECT_EQ(s->get_x(), cell.x) << c.n << " screens, #" << i;
            EXPECT_EQ(s->get_y(), cell.y) << c.n << " screens, #" << i;
            EXPECT_EQ(rt::toInt(s->bounds->width), cell.w);
            EXPECT_EQ(rt::toInt(s->bounds->height), cell.h);
            EXPECT_EQ(rt::toInt(s->bounds->x), int32_t(cell.x));
        }
    }
    rt::make<ui::SplitScreen>(rt::make<rt::ArrayObj>())->resize(1280, 720);  // nothing to lay out
}

TEST_F(ScreensTest, LoadingScreenLetterboxesItsFrame) {
    struct Case {
        int32_t w, h;
        double scale, x, y;
    } cases[] = {{1280, 720, 1, 0, 0}, {1920, 1080, 1.5, 0, 0}, {1280, 1024, 1, 0, 152}};
    auto p = rt::make<ui::MyPreloader>();
    for (const Case& c : cases) {
        p->resize(c.w, c.h);
        EXPECT_DOUBLE_EQ(p->get_scaleX(), c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(p->get_x(), c.x);
        EXPECT_DOUBLE_EQ(p->get_y(), c.y);
    }
    p->setBackground(nullptr);
    EXPECT_EQ(p->displayable.get(), nullptr);
}

TEST_F(ScreensTest, GameScreenKeepsTheEyeOffsetAwayFromZero) {
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), 0);
    EXPECT_EQ(s->offsetZ, 0.01);
    for (double v : {0.0, 0.001, -0.005}) EXPECT_EQ(s->set_offsetZ(v), 0.01) << v;
    EXPECT_EQ(s->set_offsetZ(-0.5), -0.5);
    EXPECT_EQ(s->camera->zNear, 0.0625);
    EXPECT_EQ(s->camera->zFar, 200);
    // Tool scripts reach the camera through the screen by name.
    const rt::Dynamic byName(s);
    EXPECT_EQ(rt::readMember(byName, "camera", true).asObject(), s->camera.get());
}

TEST_F(ScreensTest, SetPlayerRefusesNullAndPlayersInUse) {
    rt::Ref<world::GameState> state = game(3, 2);
    auto area = state->areas->items[0].asRef<world::Area>();
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(area), rt::Dynamic(), rt::Dynamic(), 0);
    const rt::Dynamic first = state->localPlayers->items[0], second = state->localPlayers->items[1];
    s->setPlayer(rt::Dynamic());
    EXPECT_TRUE(hasLine("Warning: Cannot set player to null."));
    lines.clear();
    s->setPlayer(first);  // already this slot's player
    EXPECT_TRUE(lines.empty());
    s->setPlayer(second);
    EXPECT_TRUE(hasLine("Warning: Cannot set player to a currently in use player!"));
    EXPECT_EQ(state->localPlayers->items[0].asObject(), first.asObject());
    // A free player takes the slot and the host's part.
    const rt::Dynamic third = state->players->items[2];
    s->setPlayer(third);
    EXPECT_EQ(state->localPlayers->items[0].asObject(), third.asObject());
    EXPECT_EQ(state->host.get(), third.asObject());
    EXPECT_EQ(s->object.asObject(), third.asObject());
}

TEST_F(ScreensTest, ANewPlayerOfAnAreaNumberBeyondTheAreasTakesTheOldOnesPlace) {
    rt::Ref<world::GameState> state = game(3, 2);
    auto area = state->areas->items[0].asRef<world::Area>();
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(area), rt::Dynamic(), rt::Dynamic(), 0);
    auto old = state->localPlayers->items[0].asRef<world::Player>();
    auto next = state->players->items[2].asRef<world::Player>();
    area->add(rt::Ref<world::BaseObject>(old.get()));
    ASSERT_EQ(old->area.get(), area.get());
    next->area_id = 99;
    s->setPlayer(rt::Dynamic(next));
    EXPECT_EQ(next->area.get(), area.get());
    EXPECT_FALSE(old->area);
}

TEST_F(ScreensTest, TheScreensConstantsAndTheControllerCodesReadByName) {
    struct Case {
        const char* cls;
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"ui.Screen", "VIEW", 0},           {"ui.Screen", "OVER_VIEW", 1},
        {"ui.Screen", "UI", 2},             {"ui.Screen", "OVER_UI", 3},
        {"ui.MenuWindow", "PAD", 12},       {"ui.MenuWindow", "BWIDTH", 300},
        {"ui.MenuOptions", "PAD", 40},      {"ui.MenuOptions", "BWIDTH", 170},
        {"ui.SaveList", "ICON_SIZE", 20},   {"ui.SaveRenderer", "WIDTH", 600},
        {"ui.AbstractSaveButton", "MINUTE", 60}, {"ui.AbstractSaveButton", "HOUR", 3600},
        {"ui.AbstractSaveButton", "DAY", 86400}, {"ui.SelectControllers", "MAX_PLAYERS", 4},
    };
    for (const Case& c : cases) {
        const rt::Dynamic v = rt::readMember(quonda::adv::Services::classValue(c.cls), c.name, true);
        EXPECT_TRUE(v.isNumber() && rt::toNumber(v) == c.value) << c.cls << "." << c.name;
    }
    const char* codes[] = {"UP",      "DOWN",      "LEFT",       "RIGHT",     "SELECT",    "CANCEL",
                           "ALTERNATE", "JUMP",    "LOOK_UP",    "LOOK_DOWN", "LOOK_LEFT", "LOOK_RIGHT",
                           "PREV_TOOL", "NEXT_TOOL", "ROTATE_LEFT", "ROTATE_RIGHT"};
    for (size_t i = 0; i < std::size(codes); ++i) {
        const rt::Dynamic v = rt::readMember(quonda::adv::Services::classValue("ui.MyController"), codes[i], true);
        EXPECT_TRUE(v.isNumber() && rt::toNumber(v) == 2.0 * static_cast<double>(i)) << codes[i];
    }
}

struct Binding {
    const char* action;
    rt::Dynamic key;
};

rt::Dynamic key(int32_t code) {
    return rt::Dynamic(rt::make<quonda::controls::KeyboardKey>(code));
}
rt::Dynamic mouse(int32_t button) {
    return rt::Dynamic(rt::make<quonda::controls::MouseKey>(button));
}
rt::Dynamic button(int32_t b) {
    return rt::Dynamic(rt::make<quonda::controls::ControllerKey>(b));
}
rt::Dynamic axis(int32_t a, bool positive) {
    return rt::Dynamic(rt::make<quonda::controls::AxisKey>(a, positive));
}

void expectTable(ControlSettings& table, const std::vector<Binding>& bindings, const char* layout) {
    for (const Binding& b : bindings) {
        const rt::Dynamic bound = table.getValue(b.key);
        EXPECT_EQ(bound.isNull() ? std::string("(none)") : std::string(bound.asString().view()), b.action)
            << layout << ": key for " << b.action;
    }
}

TEST_F(ScreensTest, DefaultKeyboardFollowsTheLayout) {
    using quonda::controls::KeyboardControls;
    auto hub = quonda::controls::ControlsHandler::instance();
    ASSERT_TRUE(dynamic_cast<ui::MyController*>(hub.get()));
    const int32_t saved = KeyboardControls::layout;
    const std::vector<Binding> common = {
        {"select", mouse(0)},  {"alternate", mouse(2)}, {"alternate_alt", key('C')}, {"jump", key(32)},
        {"jump_alt", key(13)}, {"cancel", key('X')},    {"pause", key(27)},          {"next_tool", key(9)},
        {"tool1", key('1')},   {"tool9", key('9')},     {"tool10", key('0')},        {"mute", key('M')},
        {"history", key('H')}, {"inventory", key('V')}, {"help", key('P')},          {"rotate_right", key('E')},
        {"up_alt", key(38)},   {"down_alt", key(40)},   {"left_alt", key(37)},       {"right_alt", key(39)},
        {"down", key('S')},    {"right", key('D')}};
    struct Layout {
        int32_t id;
        const char* name;
        std::vector<Binding> own;
    } layouts[] = {
        {KeyboardControls::QWERTY,
         "qwerty",
         {{"up", key('W')}, {"left", key('A')}, {"select_alt", key('Z')}, {"rotate_left", key('Q')}}},
        {KeyboardControls::QWERTZ,
         "qwertz",
         {{"up", key('W')}, {"left", key('A')}, {"select_alt", key('Y')}, {"rotate_left", key('Q')}}},
        {KeyboardControls::AZERTY,
         "azerty",
         {{"up", key('Z')}, {"left", key('Q')}, {"select_alt", key('W')}, {"rotate_left", key('A')}}},
    };
    for (const Layout& l : layouts) {
        KeyboardControls::layout = l.id;
        auto table = rt::make<ControlSettings>();
        hub->defaultKeyboard(table);
        expectTable(*table, common, l.name);
        expectTable(*table, l.own, l.name);
        EXPECT_TRUE(table->getKey(rt::Dynamic("cancel_alt")).isNull()) << l.name;
        EXPECT_TRUE(table->getKey(rt::Dynamic("prev_tool")).isNull()) << l.name;
    }
    KeyboardControls::layout = saved;
}

TEST_F(ScreensTest, DefaultPadMovesOnTheLeftStickAndLooksOnTheRight) {
    auto hub = quonda::controls::ControlsHandler::instance();
    auto table = rt::make<ControlSettings>();
    hub->defaultGamepad(table);
    expectTable(*table,
                {{"up", axis(1, false)},
                 {"down", axis(1, true)},
                 {"left", axis(0, false)},
                 {"right", axis(0, true)},
                 {"up_alt", button(12)},
                 {"down_alt", button(13)},
                 {"left_alt", button(14)},
                 {"right_alt", button(15)},
                 {"select", button(0)},
                 {"cancel", button(1)},
                 {"alternate", button(2)},
                 {"jump", button(3)},
                 {"prev_tool", button(4)},
                 {"next_tool", button(5)},
                 {"rotate_left", axis(4, true)},
                 {"rotate_right", axis(5, true)},
                 {"look_up", axis(3, false)},
                 {"look_down", axis(3, true)},
                 {"look_left", axis(2, false)},
                 {"look_right", axis(2, true)},
                 {"help", button(9)},
                 {"pause", button(8)}},
                "pad");
    EXPECT_TRUE(table->getKey(rt::Dynamic("jump_alt")).isNull());
    EXPECT_EQ(ui::MyController::actions()->length(), 16);
}

}  // namespace
