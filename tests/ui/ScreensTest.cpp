// Screens: the design-size scaling, the camera's lens and colour grading from the
// settings, the split of the window among player screens, the loading screen's frame, the
// game screen's eye offset and player slot, and the game's default bindings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/Image.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MainShader.h"
#include "render/MyChunkRenderer.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "tests/game/GameRootFixture.h"
#include "tests/ui/ClipProbe.h"
#include "ui/CameraScreen.h"
#include "ui/GameScreen.h"
#include "ui/MenuScreen.h"
#include "ui/MyController.h"
#include "ui/MyPreloader.h"
#include "ui/Screen.h"
#include "ui/SplitScreen.h"
#include "world/area/Area.h"

namespace {

// The class value scripts reach under the name, or null.
rt::Dynamic classValue(std::string_view name) {
    // A name the registry does not hold gives a null value here, so the caller's check on what it
    // reads fails rather than this function following a null pointer.
    const rt::ClassInfo* c = rt::ClassRegistry::find(name);
    return c ? c->classValue() : rt::Dynamic();
}

using quonda::controls::AdaptiveControls;
using quonda::controls::ControlSettings;

// The screens under test are mostly built directly, without a running game. Those that need a game
// take it from the base fixture's `game`, `controls` and `root`, and the printed messages from its
// `lines`. AreaScreensTest derives from this class and replaces its data.
class ScreensTest : public gameroottest::GameRootTest {
protected:
    static rt::Ref<quonda::common::Data> setting(const char* key) {
        // The settings are shared by the whole application: a value written through this entry is
        // what a screen reads when it is made, and a screen already shown hears of the change.
        return quonda::adv::AdvApp::settings->get(rt::String(key));
    }
    // The renderers the game root shares among its area renderers, as its first game screen
    // makes them.
    static void makeRenderers() {
        // Each renderer is made only when there is none yet, so a repeated call keeps the shared
        // object that existing area renderers may already use.
        if (!game::Main::shaders) game::Main::shaders = rt::make<render::MainShader>();
        if (!game::Main::deferred) game::Main::deferred = rt::make<render::DeferredRenderer>();
    }
    // A bare parent for initScreen and destroyScreen. Tests that need a frame drawn pass the
    // game's own `root->root` instead, because platform::System::run has to reach the screen.
    static rt::Dynamic rootContainer() { return rt::Dynamic(rt::make<quonda::display::DisplayObjectContainer>()); }
};

// In each row the reported size times the scale is the pixel size: 640 x 360 pixels read as 1280 x
// 720 at 0.5. The tall 820 x 1440 window stays at scale 1, so its extra height becomes more room
// for layout, not larger drawing.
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
    // The highest layer is used first on purpose. Layers appended in order of first use would
    // leave `top` below `window`. Instead all four exist afterwards, each at the child index equal
    // to its number, and a display's parent is its layer, not the screen itself.
    s->addDisplay(rt::Dynamic(top), ui::Screen::OVER_UI);
    s->addDisplay(rt::Dynamic(window), ui::Screen::UI);
    ASSERT_EQ(s->numChildren(), 4);
    EXPECT_EQ(s->getChildAt(2).get(), window->parent.get());
    EXPECT_EQ(s->getChildAt(3).get(), top->parent.get());
    // Gives true only for a ScriptException. An exception of another type passes through the
    // lambda and fails the test.
    auto error = [&](int32_t layer) {
        try {
            s->addDisplay(rt::Dynamic(window), layer);
        } catch (const rt::ScriptException&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(error(-1));
    // A number this far past the last layer has to be refused: filling the layers up to it would
    // take more than a million containers.
    EXPECT_TRUE(error(1 << 20));
}

TEST_F(ScreensTest, FieldOfViewFollowsTheSettingAndTheAspect) {
    // The expected angle is the setting times the square root of the aspect over 16:9. For 1200 x
    // 900 the aspects' ratio is 0.75, whose root is 0.866, and 95 * 0.866 = 82.27. For 900 x 900
    // the root is 0.75, giving 71.25. The 5:1 window would come to about 159 and is held at 150.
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
    // An integer 80 is written before the screen's first resize and has no effect: the lens still
    // opens at the default 95.
    setting("fov")->setInt(rt::Dynamic(80));
    s->resize(1600, 900);
    EXPECT_NEAR(s->camera->fov, 95, 1e-9);  // only a Float counts
    setting("fov")->setFloat(rt::Dynamic(80.0));
    // Recomputes the angle from the size the screen already has, with no second resize. At 16:9
    // the aspect factor is 1, so the setting comes out unchanged as 80.
    s->updateFOV();
    EXPECT_NEAR(s->camera->fov, 80, 1e-9);
}

// The settings file is outside input: a number past the options' range, or NaN, is taken
// inside the range (NaN as the default) when the screen reads it.
TEST_F(ScreensTest, ViewSettingsOutsideTheirRangeAreTakenInside) {
    const double nan = std::nan("");
    // The limits these rows show are 60 to 130 for the field of view and -30 to 50 for brightness
    // and contrast. The last row goes just one past a limit for the two colour values: -31 becomes
    // -30 and 51 becomes 50. NaN needs a rule of its own because each ordered comparison with it
    // is false, so a plain range check can let it through.
    struct Case {
        double fov, brightness, contrast;
        double fovSeen, brightnessSeen, contrastSeen;
    } cases[] = {{1e38, 1e38, -1e38, 130, 50, -30}, {nan, nan, nan, 95, 10, 10}, {-1e38, -31, 51, 60, -30, 50}};
    const rt::Dynamic root = rootContainer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        // All three values are stored before the screen is made, so the test covers what a new
        // screen reads, not what it hears later as a change.
        setting("fov")->setFloat(rt::Dynamic(c.fov));
        setting("brightness")->setFloat(rt::Dynamic(c.brightness));
        setting("contrast")->setFloat(rt::Dynamic(c.contrast));
        auto s = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
        // A 16:9 size keeps the aspect factor at 1, so `fovSeen` is the limited setting itself.
        s->resize(1600, 900);
        s->initScreen(root);
        EXPECT_NEAR(s->camera->fov, c.fovSeen, 1e-9);
        EXPECT_EQ(s->viewLayer()->colorTransform->brightness, c.brightnessSeen);
        EXPECT_EQ(s->viewLayer()->colorTransform->contrast, c.contrastSeen);
        // Ends the screen's hold on the settings and on the shared container before the next case
        // writes new values.
        s->destroyScreen(root);
    }
}

TEST_F(ScreensTest, ColourSettingsApplyWhileTheScreenIsShown) {
    auto s = rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true);
    const rt::Dynamic root = rootContainer();
    s->resize(1280, 720);
    s->initScreen(root);
    // Bound once to the view layer's own object and read through to the end, so the checks hold
    // only if the screen changes that object in place. `s` keeps it alive, also after
    // destroyScreen.
    quonda::display::ColorTransform& grade = *s->viewLayer()->colorTransform;
    EXPECT_EQ(grade.brightness, 10);
    EXPECT_EQ(grade.contrast, 10);
    EXPECT_EQ(grade.saturation, 20);
    // No frame runs between the write and the check: the setting's change reaches the grade at
    // once.
    setting("brightness")->setFloat(rt::Dynamic(14.0));
    EXPECT_EQ(grade.brightness, 14);
    // From here the screen no longer listens. The two writes that follow must leave the last
    // values it had while shown: brightness 14 and contrast 10.
    s->destroyScreen(root);
    setting("brightness")->setFloat(rt::Dynamic(3.0));
    setting("contrast")->setFloat(rt::Dynamic(3.0));
    EXPECT_EQ(grade.brightness, 14);
    EXPECT_EQ(grade.contrast, 10);
}

// ADAPTIVE_ONLY is one static flag for the whole program, so each step here depends on the ones
// before it. A screen made without controls counts as adaptive; one given its own controls does
// not, and turns the flag off while it is shown.
TEST_F(ScreensTest, OnlyScreensOnTheAdaptiveFrontShowThePointerByDevice) {
    const rt::Dynamic root = rootContainer();
    auto adaptive = rt::make<ui::Screen>();
    auto pad = rt::make<ui::Screen>(rt::Dynamic(rt::make<MarkerControls>("a pad's controls")));
    adaptive->initScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
    EXPECT_EQ(root.as<quonda::display::DisplayObjectContainer>()->getChildAt(0).get(), adaptive.get());
    pad->initScreen(root);
    EXPECT_FALSE(AdaptiveControls::ADAPTIVE_ONLY);
    // The newer screen goes under everything in the root.
    EXPECT_EQ(root.as<quonda::display::DisplayObjectContainer>()->getChildAt(0).get(), pad.get());
    pad->destroyScreen(root);
    // With the pad's screen gone the flag goes back to true, so destroyScreen has to work it out
    // again and not just leave the last value.
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);

    // A split screen counts as adaptive only when all of its screens are.
    auto mixed = rt::make<ui::SplitScreen>(
        rt::makeArray({rt::Dynamic(rt::make<ui::Screen>(rt::Dynamic(rt::make<MarkerControls>("pad")))),
                       rt::Dynamic(adaptive)}));
    mixed->initScreen(root);
    EXPECT_FALSE(AdaptiveControls::ADAPTIVE_ONLY);
    mixed->destroyScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
    // Cleared by hand, so that the true checked next can come only from the empty split screen.
    // With no screens in it, none is without the adaptive front, and it counts as adaptive.
    AdaptiveControls::ADAPTIVE_ONLY = false;
    rt::make<ui::SplitScreen>(rt::make<rt::ArrayObj>())->initScreen(root);
    EXPECT_TRUE(AdaptiveControls::ADAPTIVE_ONLY);
}

// Screen i goes to column i % 2 and row i / 2, so the third of three (i = 2) starts at (0, 360)
// and the cell beside it stays empty. Halves are rounded down: 1281 x 721 gives cells of 640 x
// 360, and the odd column and row at the far edges belong to no screen.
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
            // A starting place that is no cell's corner shows whether the layout moved the screen.
            // A single screen must still be at (7, 9) afterwards, while the first of several must
            // be at (0, 0).
            s->set_x(7);
            s->set_y(9);
            list->items.emplace_back(s);
        }
        // The split screen is a temporary and may be gone after this statement. The screens are
        // read back through `list`, which holds them.
        rt::make<ui::SplitScreen>(list)->resize(c.w, c.h);
        for (int i = 0; i < c.n; ++i) {
            auto* s = list->items[size_t(i)].as<ui::CameraScreen>();
            const Cell& cell = c.cells[size_t(i)];
            EXPECT_EQ(s->get_x(), cell.x) << c.n << " screens, #" << i;
            EXPECT_EQ(s->get_y(), cell.y) << c.n << " screens, #" << i;
            EXPECT_EQ(rt::toInt(s->bounds->width), cell.w);
            EXPECT_EQ(rt::toInt(s->bounds->height), cell.h);
            // The drawing rectangle has to follow the screen's position as well as its size. If
            // only the position moved, a right-hand screen would still draw into the left half.
            EXPECT_EQ(rt::toInt(s->bounds->x), int32_t(cell.x));
        }
    }
    rt::make<ui::SplitScreen>(rt::make<rt::ArrayObj>())->resize(1280, 720);  // nothing to lay out
}

// Each player's screen draws its area with its own object as the chunk renderer's viewer
// (the one the visibility modes 4 and up compare against), and none is left set after.
TEST_F(ScreensTest, EachScreenDrawsItsAreaWithItsPlayerAsTheViewer) {
    // Static because the hook below is a lambda without captures and can reach no local variable.
    // It therefore outlives the test, and is emptied at the start and again at the end so that it
    // neither brings in old viewers nor keeps this game's objects alive.
    static std::vector<rt::Dynamic> viewers;
    viewers.clear();
    root->startGame(rt::Dynamic(game(2, 2)), controls(2));
    auto* split = game::Main::screen.as<ui::SplitScreen>();
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->screens->length(), 2);
    // The viewer is set only while an area is being drawn, so it has to be read from inside the
    // frame. Taking it at one named pass records one entry for each screen drawn.
    render::AreaRenderer::passDone = [](const char* pass) {
        if (std::string_view(pass) == "sky") viewers.push_back(render::MyChunkRenderer::viewer);
    };
    platform::System::run(1);
    // Removed before the first assertion that could leave the test, so that a failure cannot leave
    // the hook running in later tests' frames.
    render::AreaRenderer::passDone = nullptr;
    ASSERT_EQ(viewers.size(), 2u);
    for (size_t i = 0; i < viewers.size(); ++i) {
        const rt::Dynamic object = split->screens->items[i].as<ui::GameScreen>()->object;
        ASSERT_FALSE(object.isNull());
        // Looks for the player anywhere in the record, since the order in which the two screens
        // draw is not part of what is tested. Objects are compared by identity.
        EXPECT_TRUE(std::any_of(viewers.begin(), viewers.end(),
                                [&](const rt::Dynamic& v) { return v.asObject() == object.asObject(); }))
            << "screen " << i;
    }
    EXPECT_TRUE(render::MyChunkRenderer::viewer.isNull());
    viewers.clear();
}

// The frame is 1280 x 720, scaled by the smaller of the two ratios and centred. For 1280 x 1024
// the ratios are 1 and 1.42, so the scale is 1 and the 304 rows left over are shared: y = (1024 -
// 720) / 2 = 152.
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
    // A null image is allowed and leaves the screen with nothing to draw as its background.
    p->setBackground(nullptr);
    EXPECT_EQ(p->displayable.get(), nullptr);
}

// The loading line follows what the data loader reads; a logo 620 pixels high keeps its
// own size at the top, centred, and leaves the band under it to the bar and the line.
TEST_F(ScreensTest, LoadingScreenNamesWhatLoadsUnderALogoOfItsOwnSize) {
    auto p = rt::make<ui::MyPreloader>();
    quonda::text::MutableTextDisplayable* line = nullptr;
    // The line is found by its type, as the first child that shows mutable text. A text child
    // added before it would be taken in its place.
    for (int32_t i = 0; i < p->numChildren() && !line; ++i)
        line = dynamic_cast<quonda::text::MutableTextDisplayable*>(p->getChildAt(i)->displayable.get());
    ASSERT_NE(line, nullptr);
    // The loader's observable is set directly, with no load running. The line's text must follow
    // it without a resize or a frame.
    quonda::eventscript::EventHandler::loadingMod->set(rt::Dynamic(rt::String("Assets")));
    EXPECT_EQ(rt::toText(line->getText()->get()).str(), "Loading: Assets");
    // In the 1280-wide frame a 310-wide logo is centred at (1280 - 310) / 2 = 485. With its top at
    // 0 and its height of 620, it leaves 100 of the 720 rows free below.
    p->setBackground(platform::Image::create(310, 620));
    auto* logo = dynamic_cast<quonda::display::BitmapDisplayable*>(p->displayable.get());
    ASSERT_NE(logo, nullptr);
    const rt::Ref<quonda::display::Rectangle2D> r = logo->getBounds();
    EXPECT_DOUBLE_EQ(rt::toNumber(r->x), 485);
    EXPECT_DOUBLE_EQ(rt::toNumber(r->y), 0);
    EXPECT_DOUBLE_EQ(rt::toNumber(r->width), 310);
    EXPECT_DOUBLE_EQ(rt::toNumber(r->height), 620);
}

TEST_F(ScreensTest, DestroyingACameraScreenReleasesItsIcons) {
    auto s = rt::make<ui::CameraScreen>(rt::Dynamic(), rt::Dynamic());
    // These references keep both icons alive to the end of the test, so the identity check in the
    // last loop cannot be misled by a new object at a released one's address.
    const rt::Dynamic kept[] = {s->makeIcon(16, 16), s->makeIcon(32, 8)};
    const rt::Dynamic dropped = s->makeIcon(4, 4);
    EXPECT_TRUE(s->removeIcon(dropped));
    // A second removal of the same icon reports false and changes nothing, which the count of two
    // after it confirms.
    EXPECT_FALSE(s->removeIcon(dropped)) << "released once";
    EXPECT_EQ(s->icons->length(), 2);
    const rt::Dynamic top = rootContainer();
    s->resize(820, 720);
    // The screen is shown before it is destroyed, so its icons are released on the ordinary way
    // out.
    s->initScreen(top);
    s->destroyScreen(top);
    EXPECT_EQ(s->icons->length(), 0);
    for (const rt::Dynamic& icon : game::Main::icons->items)
        for (const rt::Dynamic& k : kept) EXPECT_NE(icon.asObject(), k.asObject()) << "the application let it go";
}

// Until its area is initialised a game screen draws its layers in its rectangle and leaves
// the camera alone; once it is, the free camera follows half of the eye offset's change.
TEST_F(ScreensTest, AScreenOfAnAreaNotYetInitialisedDrawsOnlyItsLayers) {
    // This test builds its GameScreen without starting a game, so the shared renderers have to be
    // made first.
    makeRenderers();
    rt::Ref<world::GameState> state = game(0, 0);
    auto area = state->areas->items[0].asRef<world::Area>();
    ASSERT_FALSE(area->isInit);
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(area), rt::Dynamic(), rt::Dynamic(), ui::GameScreen::NO_PLAYER);
    // The probe notes the clip rectangle it is drawn under. An entry in `seen` therefore proves
    // both that the layer was drawn and where it was held.
    auto probe = rt::make<uitest::ClipProbe>();
    s->addDisplay(rt::Dynamic(probe), 2);
    // The application's real root, because the frames run below have to draw this screen.
    const rt::Dynamic top(root->root);
    s->resize(640, 360);
    s->initScreen(top);
    const double z = s->camera->z;
    // Set before the area is ready, so that the change is still waiting when the area is
    // initialised later.
    s->set_offsetZ(2);
    platform::System::run(1);
    ASSERT_FALSE(probe->seen.empty());
    EXPECT_EQ(probe->seen.back(), "0 0 640 360");
    EXPECT_EQ(s->camera->z, z);
    // The offset last applied is still the starting 0.01. Had the skipped frame already taken the
    // new one, the camera would never make up the move.
    EXPECT_EQ(s->oldOffZ, 0.01);
    area->init();
    platform::System::run(1);
    EXPECT_EQ(s->oldOffZ, 2);
    // The waiting change is applied in the first frame after init: (2 - 0.01) * 0.5 = 0.995 on top
    // of the old height.
    EXPECT_NEAR(s->camera->z, z + (2 - 0.01) * 0.5, 1e-9);
    s->destroyScreen(top);
    // The test initialised this area, so the test destroys it, after the screen that draws it has
    // gone.
    area->destroy();
}

// The screen is made with no area, player or controls at all, which its constructor has to accept.
TEST_F(ScreensTest, GameScreenKeepsTheEyeOffsetAwayFromZero) {
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), 0);
    EXPECT_EQ(s->offsetZ, 0.01);
    // set_offsetZ returns the value it kept. Values too close to zero become 0.01, and the sign is
    // lost with them: -0.005 also gives +0.01. A larger negative offset such as -0.5 is kept as it
    // is.
    for (double v : {0.0, 0.001, -0.005}) EXPECT_EQ(s->set_offsetZ(v), 0.01) << v;
    EXPECT_EQ(s->set_offsetZ(-0.5), -0.5);
    EXPECT_EQ(s->camera->zNear, 0.0625);
    EXPECT_EQ(s->camera->zFar, 200);
    // Tool scripts reach the camera through the screen by name.
    const rt::Dynamic byName(s);
    // Compared by identity: the script has to get the screen's live camera, since changes to a
    // copy would not show.
    EXPECT_EQ(rt::readMember(byName, "camera", true).asObject(), s->camera.get());
}

TEST_F(ScreensTest, SetPlayerRefusesNullAndPlayersInUse) {
    // Three players, two of them local: two slots are in use and one player is free. The screen
    // under test has slot 0.
    rt::Ref<world::GameState> state = game(3, 2);
    auto area = state->areas->items[0].asRef<world::Area>();
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(area), rt::Dynamic(), rt::Dynamic(), 0);
    const rt::Dynamic first = state->localPlayers->items[0], second = state->localPlayers->items[1];
    s->setPlayer(rt::Dynamic());
    EXPECT_TRUE(hasLine("Warning: Cannot set player to null."));
    // Emptied so that the next check sees only what the following call prints. Setting the slot's
    // present player again must be silent.
    lines.clear();
    s->setPlayer(first);  // already this slot's player
    EXPECT_TRUE(lines.empty());
    s->setPlayer(second);
    EXPECT_TRUE(hasLine("Warning: Cannot set player to a currently in use player!"));
    // A refused call must leave the slot as it was, not only print its warning.
    EXPECT_EQ(state->localPlayers->items[0].asObject(), first.asObject());
    // A free player takes the slot and the host's part.
    const rt::Dynamic third = state->players->items[2];
    // One accepted call changes three things together: the slot in the local players, the game's
    // host, and the object the screen follows.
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
    // The old player has to stand in the area first; otherwise there would be no place for the new
    // one to take.
    area->add(rt::Ref<world::BaseObject>(old.get()));
    ASSERT_EQ(old->area.get(), area.get());
    // The game has no area of number 99, so the new player cannot be put in an area of his own. He
    // goes into the old player's area, and the old player ends up in none.
    next->area_id = 99;
    s->setPlayer(rt::Dynamic(next));
    EXPECT_EQ(next->area.get(), area.get());
    EXPECT_FALSE(old->area);
}

// Scripts look these names up at run time, so renaming a constant would still compile and break
// them. Reading through the class value, not the C++ constant, is what catches that.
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
        const rt::Dynamic v = rt::readMember(classValue(c.cls), c.name, true);
        // The type is checked first, so a name that does not resolve to a number fails the
        // expectation without being converted.
        EXPECT_TRUE(v.isNumber() && rt::toNumber(v) == c.value) << c.cls << "." << c.name;
    }
    // Scripts that draw a screen themselves reach its render by name.
    const rt::Dynamic screens[] = {
        rt::Dynamic(rt::make<ui::GameScreen>(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), 0)),
        rt::Dynamic(rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), false))};
    for (const rt::Dynamic& screen : screens) EXPECT_TRUE(rt::readMember(screen, "render", true).isObject());
    // The order of this list is part of the test: each code is twice its index, so UP is 0, CANCEL
    // 10 and ROTATE_RIGHT 30. A name moved or inserted changes the value expected of those after
    // it.
    const char* codes[] = {"UP",      "DOWN",      "LEFT",       "RIGHT",     "SELECT",    "CANCEL",
                           "ALTERNATE", "JUMP",    "LOOK_UP",    "LOOK_DOWN", "LOOK_LEFT", "LOOK_RIGHT",
                           "PREV_TOOL", "NEXT_TOOL", "ROTATE_LEFT", "ROTATE_RIGHT"};
    for (size_t i = 0; i < std::size(codes); ++i) {
        const rt::Dynamic v = rt::readMember(classValue("ui.MyController"), codes[i], true);
        EXPECT_TRUE(v.isNumber() && rt::toNumber(v) == 2.0 * static_cast<double>(i)) << codes[i];
    }
}

// One expected row of a control table: the key, and the action it must lead to.
struct Binding {
    const char* action;
    rt::Dynamic key;
};

// Each call makes a new key object, here and in the three helpers below. A lookup with one can
// succeed only if the table matches keys by their content and not by identity. Letters are given
// as capitals, whose character codes serve as the key codes.
rt::Dynamic key(int32_t code) {
    return rt::Dynamic(rt::make<quonda::controls::KeyboardKey>(code));
}
rt::Dynamic mouse(int32_t button) {
    return rt::Dynamic(rt::make<quonda::controls::MouseKey>(button));
}
rt::Dynamic button(int32_t b) {
    return rt::Dynamic(rt::make<quonda::controls::ControllerKey>(b));
}
// One axis gives two separate keys, one for each direction: with axis 1 the negative side is "up"
// and the positive side "down".
rt::Dynamic axis(int32_t a, bool positive) {
    return rt::Dynamic(rt::make<quonda::controls::AxisKey>(a, positive));
}

// Looks each key up and compares the action found. A key with no binding reads as "(none)", so the
// failure names the layout and the action. Bindings beyond the listed ones are not noticed;
// actions that must have no key are checked separately by the callers.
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
    // The default bindings come from the hub in use, so it has to be the game's own controller for
    // the tables below to apply.
    ASSERT_TRUE(dynamic_cast<ui::MyController*>(hub.get()));
    // The layout is a static setting shared with other tests. It is put back at the end, and the
    // checks in between are EXPECTs, which do not leave the test early.
    const int32_t saved = KeyboardControls::layout;
    // Bindings that hold in each of the three layouts. A key that moves with the layout belongs in
    // a layout's own list below: on AZERTY, for example, "up" is Z and "left" is Q in place of W
    // and A.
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
        // A new table for each layout, so that a key bound under the previous one cannot satisfy a
        // check. The layout is set before defaultKeyboard, which picks its letters by it.
        auto table = rt::make<ControlSettings>();
        hub->defaultKeyboard(table);
        expectTable(*table, common, l.name);
        expectTable(*table, l.own, l.name);
        // The lookup the other way, from action to key: these two actions have no default key in
        // any layout.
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
    // As many actions as there are controller codes in the test of names above.
    EXPECT_EQ(ui::MyController::actions()->length(), 16);
}

}  // namespace

namespace {

// Screens of two areas whose definitions trace the screen events, and a character that
// traces the water events.
class AreaScreensTest : public ScreensTest {
protected:
    // Two of the tests below build their GameScreen directly, without startGame, so the shared
    // renderers are made here, once the base has set up the game root.
    void SetUp() override {
        ScreensTest::SetUp();
        makeRenderers();
    }
    // Both areas are defined, but the campaign names only the meadow. The cave enters a game when
    // a test calls newArea.
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero"/>)" + area("meadow") +
               area("cave") +
               R"(<character id="hero" player="true"><exitWater><script>trace("exitWater")</script></exitWater>)"
               R"(<enterWater><script>trace("enterWater")</script></enterWater></character>)";
    }
    // The id is written into the scripts, so each traced line names its area. The enter line also
    // tells whether the script was given an object: "enter meadow true" means it was.
    static std::string area(const std::string& id) {
        return R"(<area id=")" + id + R"(" width="16" height="16" depth="8">)" +
               R"(<screenEnter><script>trace("enter )" + id + R"( " + (object != null))</script></screenEnter>)" +
               R"(<screenExit><script>trace("exit )" + id + R"(")</script></screenExit></area>)";
    }
    // The area is added to the game's list but not initialised. Each test decides whether to call
    // init itself or to leave that to the screen, and this decides who destroys the area.
    rt::Ref<world::Area> newArea(const rt::Ref<world::GameState>& state, const char* id) {
        auto a = rt::make<world::Area>(definition<world::AreaInfo>("area", id), state, 0.0);
        state->areas->items.emplace_back(a);
        return a;
    }
    // The traced lines that name a screen event, in order.
    std::vector<std::string> screenEvents() const {
        std::vector<std::string> found;
        // The prefixes end in a space, so the character's "enterWater" and "exitWater" lines are
        // not counted as screen events.
        for (const std::string& l : lines)
            if (l.starts_with("enter ") || l.starts_with("exit ")) found.push_back(l);
        return found;
    }
};

// The screen follows its player from area to area, each area hearing its player leave and
// arrive; areas of the game are never destroyed by the screen, not even when it goes.
TEST_F(AreaScreensTest, AScreenFollowsItsPlayerWithTheAreasEvents) {
    rt::Ref<world::GameState> state = game(1, 1);
    auto meadow = state->areas->items[0].asRef<world::Area>();
    auto cave = newArea(state, "cave");
    // Both areas are initialised before the screen sees them, which makes them the game's and not
    // the screen's to destroy.
    meadow->init();
    cave->init();
    auto player = state->players->items[0].asRef<world::Player>();
    meadow->add(rt::Ref<world::BaseObject>(player.get()));
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(meadow), rt::Dynamic(player), rt::Dynamic(), 0);
    const rt::Dynamic top(root->root);
    s->resize(820, 720);
    s->initScreen(top);
    platform::System::run(1);
    // Only the player is moved; the test never calls setArea. The screen has to notice in the next
    // frame that its player is in another area.
    cave->add(rt::Ref<world::BaseObject>(player.get()));
    platform::System::run(1);
    EXPECT_EQ(s->getArea().asObject(), cave.get());
    // The old area hears its exit before the new one hears its enter, and both enter scripts
    // receive the player.
    EXPECT_EQ(screenEvents(), (std::vector<std::string>{"enter meadow true", "exit meadow", "enter cave true"}));
    s->destroyScreen(top);
    platform::System::run(1);
    EXPECT_EQ(screenEvents().size(), 3u) << "going away is no exit";
    EXPECT_TRUE(meadow->isInit);
    EXPECT_TRUE(cave->isInit);
    meadow->destroy();
    cave->destroy();
}

// An area that was not initialised when the screen was set to it is the screen's own: it
// is destroyed when the screen shows another or goes; the game's areas are left alone.
TEST_F(AreaScreensTest, OnlyAnAreaTheScreenInitialisedIsDestroyedByIt) {
    rt::Ref<world::GameState> state = game(1, 1);
    auto meadow = state->areas->items[0].asRef<world::Area>();
    meadow->init();
    auto player = state->players->items[0].asRef<world::Player>();
    meadow->add(rt::Ref<world::BaseObject>(player.get()));
    auto s = rt::make<ui::GameScreen>(rt::Dynamic(meadow), rt::Dynamic(player), rt::Dynamic(), 0);
    // Holding the reference keeps the renderer alive, so an equal address below really means that
    // the same renderer was kept.
    const rt::Ref<render::AreaRenderer> shown = s->areaView;
    s->setArea(rt::Dynamic(meadow));
    EXPECT_EQ(s->areaView.get(), shown.get()) << "the shown area: nothing to do";
    EXPECT_EQ(s->object.asObject(), player.get());

    auto first = newArea(state, "cave"), second = newArea(state, "cave");
    // The cave is not initialised yet, so setArea does it and marks the area as the screen's own
    // in `area_init`.
    s->setArea(rt::Dynamic(first));
    EXPECT_TRUE(s->object.isNull()) << "the camera is free; the player plays on";
    EXPECT_EQ(player->area.get(), meadow.get());
    EXPECT_TRUE(first->isInit);
    EXPECT_TRUE(s->area_init);
    // Moving on destroys the first cave and takes over the second in the same call.
    s->setArea(rt::Dynamic(second));
    EXPECT_FALSE(first->isInit);
    EXPECT_TRUE(second->isInit);
    // Back to an area the game initialised: the second cave is destroyed, and `area_init` is
    // cleared so that leaving the meadow will not destroy it as well.
    s->setArea(rt::Dynamic(meadow));
    EXPECT_FALSE(second->isInit);
    EXPECT_FALSE(s->area_init);
    // The first cave was destroyed earlier and so counts as not initialised. The screen can
    // initialise it again and owns it again, which destroyScreen then has to honour.
    s->setArea(rt::Dynamic(first));
    const rt::Dynamic top = rootContainer();
    s->initScreen(top);
    s->destroyScreen(top);
    EXPECT_FALSE(first->isInit);
    EXPECT_TRUE(meadow->isInit);
    meadow->destroy();
}

// Dipping under the water's surface runs the character's "exitWater", coming out its
// "enterWater"; a frame with no water in view never counts as under water.
TEST_F(AreaScreensTest, TheCameraGoingUnderAndOutOfWaterRunsTheCharactersEvents) {
    rt::Ref<world::GameState> state = game(1, 1);
    // Uses the screen startGame makes, so the character, the camera and the frames are connected
    // as in play.
    root->startGame(rt::Dynamic(state), controls(1));
    auto* s = game::Main::screen.as<ui::GameScreen>();
    ASSERT_NE(s, nullptr);
    auto area = state->areas->items[0].asRef<world::Area>();
    auto player = state->players->items[0].asRef<world::Player>();
    // Gives all 16 x 16 x 8 = 2048 cells of the area the same water level, so the result does not
    // depend on exactly where the camera is. Level 0 takes the water away.
    auto flood = [&](int32_t level) {
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t z = 0; z < 8; ++z) area->setWaterLevel(x, y, z, level);
    };
    // Frames with the character held in the middle of the area, whatever it stands on.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Set again before each frame, because the world's step may move the character between
            // frames.
            player->setPosition(8.5, 8.5, 4.5);
            platform::System::run(1);
        }
    };
    auto waterLines = [&] {
        std::vector<std::string> found;
        for (const std::string& l : lines)
            if (l.ends_with("Water")) found.push_back(l);
        return found;
    };
    frames(3);
    EXPECT_TRUE(waterLines().empty());
    EXPECT_FALSE(s->in_water);
    flood(7);
    // Three frames under water must give just one "exitWater": the event belongs to the change of
    // state, not to each frame spent in it.
    frames(3);
    EXPECT_TRUE(s->in_water);
    EXPECT_EQ(waterLines(), (std::vector<std::string>{"exitWater"}));
    flood(0);
    frames(3);
    EXPECT_FALSE(s->in_water);
    // The whole record is compared, so a repeated event or one in the wrong order fails as surely
    // as a missing one.
    EXPECT_EQ(waterLines(), (std::vector<std::string>{"exitWater", "enterWater"}));
}

}  // namespace
