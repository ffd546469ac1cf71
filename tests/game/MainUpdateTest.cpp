/*
 * Drives the per-frame update, the control and sound helpers, and the small geometry builders
 * through their static entry points. Tests on the game fixture run against a started root, and
 * time passes for them only as they step the platform by whole frames or hand the update an event;
 * the plain helper tests need neither. Much of what they touch is static (the callback queue, the
 * wave clock, the shift flag, the sound table), so they compare with a value taken beforehand or
 * set the static back by hand before they end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameRootFixture.h"
#include "game/MyEventHandler.h"
#include "physics/Vec3.h"
#include "quonda/adv/DarkenFade.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/sound/Sound.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "runtime/TypedArray.h"
#include "store/StoreAPI.h"
#include "ui/GameScreen.h"
#include "ui/MyController.h"
#include "world/area/Projectile.h"
#include "world/info/Icon.h"
#include "world/items/ItemParticle.h"
#include "world/sound/WorldSound.h"

namespace gameroottest {
namespace {

using game::Main;
using quonda::voxels::animation::AnimationData;

// Deferred callbacks run in order, those queued while draining in the same pass; without
// an event the clocks stay.
TEST_F(GameRootTest, TheUpdateDrainsDeferredCallbacks) {
    std::vector<int> order;
    auto& queue = AnimationData::STEP_FUNCS()->items;
    queue.emplace_back(rt::makeFunction([&order, &queue](rt::Args) {
        order.push_back(1);
        // Queued from inside a running callback, so it lands behind the one that pushes 2, which
        // was already waiting. A drain that walked a copy of the queue, or stopped at the length
        // it started with, would leave 3 out of this pass.
        queue.emplace_back(rt::makeFunction([&order](rt::Args) {
            order.push_back(3);
            return rt::Dynamic();
        }));
        return rt::Dynamic();
    }));
    queue.emplace_back(rt::makeFunction([&order](rt::Args) {
        order.push_back(2);
        return rt::Dynamic();
    }));
    // The wave clock is static and may already have moved, so both checks are relative to this
    // reading.
    const double wave = render::AreaRenderer::waveFrame;
    Main::update(rt::Dynamic());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(AnimationData::STEP_FUNCS()->items.empty());
    EXPECT_EQ(render::AreaRenderer::waveFrame, wave);
    Main::update(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.5)));
    EXPECT_EQ(render::AreaRenderer::waveFrame, wave + 1.5);
}

// Keyboard players use the keyboard's modifiers; a pad's are its two rotate actions.
TEST_F(GameRootTest, ShiftAndCtrlOfAPadAreItsRotateActions) {
    using quonda::controls::Controls;
    rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    ASSERT_TRUE(hub);
    auto padTable = rt::make<quonda::common::mutable_::Mutable>();
    padTable->set(rt::Dynamic(rt::make<quonda::controls::ControlSettings>()));
    auto pad = rt::make<Controls>(padTable, ui::MyController::actions());
    const rt::Dynamic keyboard(hub->keyboard), padControls(pad);
    EXPECT_TRUE(Main::isKeyboard(keyboard));
    EXPECT_FALSE(Main::isKeyboard(padControls));
    // Set globally rather than on one device: the keyboard player sees it and the pad must not.
    // The flag outlives the test, so it is cleared again at the end; the checks in between are
    // EXPECTs, which do not return early and skip that.
    quonda::Application::shiftDown = true;
    EXPECT_TRUE(Main::isShiftDown(keyboard));
    EXPECT_FALSE(Main::isShiftDown(padControls));
    // The key code is looked up from the pad's own settings, so the test does not depend on which
    // key the action is bound to. The action stays pressed from here on, and it alone must not
    // count as ctrl.
    pad->press(rt::String("rotate_left"), pad->getKeyCode(rt::String("rotate_left")));
    EXPECT_TRUE(Main::isShiftDown(padControls));
    EXPECT_FALSE(Main::isCtrlDown(padControls));
    pad->press(rt::String("rotate_right"), pad->getKeyCode(rt::String("rotate_right")));
    EXPECT_TRUE(Main::isCtrlDown(padControls));
    // The pad's press stays with the pad; it does not leak into the keyboard player's modifiers.
    EXPECT_FALSE(Main::isCtrlDown(keyboard));
    quonda::Application::shiftDown = false;
}

// An event script on a player's screen asks whether that player plays on the keyboard.
TEST_F(GameRootTest, EventScriptsSeeWhetherTheirScreenPlaysOnTheKeyboard) {
    rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    ASSERT_TRUE(hub);
    auto padTable = rt::make<quonda::common::mutable_::Mutable>();
    padTable->set(rt::Dynamic(rt::make<quonda::controls::ControlSettings>()));
    const rt::Dynamic pad(rt::make<quonda::controls::Controls>(padTable, ui::MyController::actions()));
    // Everything but the controls is null, so the script's answer can come only from the screen it
    // was given.
    const auto scriptOn = [](const rt::Dynamic& controls) {
        const rt::Dynamic screen(rt::make<ui::GameScreen>(rt::Dynamic(), rt::Dynamic(), controls, 0));
        return rt::make<game::MyEventHandler>(screen, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
    };
    EXPECT_TRUE(scriptOn(rt::Dynamic(hub->keyboard))->isKeyboard());
    EXPECT_FALSE(scriptOn(pad)->isKeyboard());
}

TEST_F(GameRootTest, ResetAllEmptiesTheSlotsEachTime) {
    Main::saves->set(rt::String("slot0"), rt::Dynamic());
    Main::resetAll();
    EXPECT_EQ(Main::saves->size(), 0u);
    // The second reset meets slots that are already empty and must leave them so.
    Main::resetAll();
    EXPECT_EQ(Main::saves->size(), 0u);
}

// The screen change calls back once the darkening frames have run, then brightens. Frame
// amounts are sums of clock differences, so a tween may end one frame late.
TEST_F(GameRootTest, TheScreenChangeCallsBackWhenDark) {
    int called = 0;
    rt::Ref<quonda::adv::DarkenFade> fade = quonda::adv::DarkenFade::screen(rt::makeFunction([&called](rt::Args) {
                                                                                ++called;
                                                                                return rt::Dynamic();
                                                                            }),
                                                                            30);
    // With 30 frames each way, the callback is due at frame 30, or 31 if the tween ends late.
    // Frame 29 is therefore the last that is surely too early, and the two frames after it cover
    // both cases.
    platform::System::run(29);
    EXPECT_EQ(called, 0);
    platform::System::run(2);
    EXPECT_EQ(called, 1);
    // Now at frame 59. Brightening takes another 30 frames, so the earliest end is frame 60 and
    // the fade must still be attached.
    platform::System::run(28);
    EXPECT_TRUE(fade->parent);
    // Frame 62 is the latest end, with both tweens one frame late (31 + 31). By then the fade has
    // taken itself off its parent, and brightening has not called back again.
    platform::System::run(3);
    EXPECT_FALSE(fade->parent);
    EXPECT_EQ(called, 1);
}

TEST(MainHelpersTest, FloatArrayGetAnswersMinusOneOutside) {
    auto a = rt::make<rt::Float32Array>(3);
    a->data = {0.5f, 2.0f, -3.0f};
    // Indices -1 and 3 lie just outside the three values. The stored -3 shows that a negative
    // value inside the array is passed through, not taken for a miss; no stored value is -1, so
    // the two cannot be confused here.
    const std::pair<int32_t, double> cases[] = {{-1, -1.0}, {0, 0.5}, {2, -3.0}, {3, -1.0}};
    for (const auto& [index, value] : cases) EXPECT_EQ(Main::floatArrayGet(rt::Dynamic(a), index), value) << index;
    EXPECT_EQ(Main::floatArrayGet(rt::Dynamic(), 0), -1.0);
}

TEST(MainHelpersTest, ReversePathRunsFromTheStartAndLeavesTheGivenNodes) {
    using quonda::common::Node3D;
    auto single = rt::make<Node3D>(4, 5, 6);
    // Even a path of one node comes back as a new node, so a caller may change the result without
    // touching the path it passed in.
    const rt::Dynamic reversed = Main::reversePath(rt::Dynamic(single));
    auto* copy = reversed.as<Node3D>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, single.get());
    EXPECT_EQ(copy->x, 4);
    EXPECT_FALSE(copy->parent);

    // goal (3) -> 2 -> start (1)
    auto goal = rt::make<Node3D>(3, 0, 0, rt::make<Node3D>(2, 0, 0, rt::make<Node3D>(1, 0, 0)));
    // The given chain leads from the goal back through its parents. In the result, following
    // parent leads from the start to the goal instead: 1, 2, 3.
    rt::Dynamic walk = Main::reversePath(rt::Dynamic(goal));
    std::vector<int32_t> xs;
    for (auto* n = walk.as<Node3D>(); n; n = n->parent.get()) xs.push_back(n->x);
    EXPECT_EQ(xs, (std::vector<int32_t>{1, 2, 3}));
    // Turning the links round in place would have left the goal without its parent 2.
    EXPECT_EQ(goal->parent->x, 2);
}

TEST(MainHelpersTest, SphereVerticesLieOnTheUnitSphereWithTheirNormals) {
    // A vertex takes eight floats: position, normal, then two texture coordinates. Sixteen floats
    // hold vertices 0 and 1, so vertex 1 fills floats 8 to 15.
    auto data = rt::make<rt::Float32Array>(16);
    Main::setSphereVertex(rt::Dynamic(data), 1, 0, 0, 1);
    const std::vector<float> top(data->data.begin() + 8, data->data.end());
    // The position is half the normal: direction (0, 0, 1) gives the point (0, 0, 0.5). The second
    // texture coordinate is 1 here and 0.5 at z = 0, as the next vertex shows.
    EXPECT_EQ(top, (std::vector<float>{0, 0, 0.5f, 0, 0, 1, 0, 1}));
    Main::setSphereVertex(rt::Dynamic(data), 0, -1, 0, 0);
    EXPECT_FLOAT_EQ(data->data[0], -0.5f);
    EXPECT_FLOAT_EQ(data->data[6], 1.0f);  // |atan2(0, -1)| / pi
    EXPECT_FLOAT_EQ(data->data[7], 0.5f);
    // An index past the array writes nothing.
    Main::setSphereVertex(rt::Dynamic(data), 2, 1, 0, 0);
    // Vertex 2 would start at float 16 and vertex -1 at float -8, both outside the array.
    Main::setSphereVertex(rt::Dynamic(data), -1, 1, 0, 0);
    EXPECT_FLOAT_EQ(data->data[0], -0.5f);
}

TEST_F(GameRootTest, TheDoubleFaceIsTwoOppositeQuadsMadeOnce) {
    const rt::Dynamic face = Main::getDblFace();
    // The same object is handed out again, so a change made to it through one caller is seen by
    // the others.
    EXPECT_EQ(Main::getDblFace().asObject(), face.asObject());
    auto* quads = face.as<quonda::renderer::QuadRenderable>();
    ASSERT_NE(quads, nullptr);
    ASSERT_EQ(quads->getQuadCount(), 2);
    rt::Ref<rt::Float32Array> data = quads->lock();
    const std::vector<float>& v = data->data;
    // Two quads of four corners with eight floats each make 64. Quad q, corner c starts at (q * 4
    // + c) * 8, which puts quad 1, corner 1 at float 40.
    ASSERT_GE(v.size(), 64u);
    // Quad 0, corner 0: (1, 0) lifted, facing +z, its corner as texture coordinate.
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 8), (std::vector<float>{1, 0, 0.0015f, 0, 0, 1, 1, 0}));
    // Quad 1, corner 1: (1, 0), facing -z.
    EXPECT_EQ(std::vector<float>(v.begin() + 40, v.begin() + 48), (std::vector<float>{1, 0, 0.0015f, 0, 0, -1, 1, 0}));
    // The face is shared and outlives this test, so the lock has to be given back.
    quads->unlock();
}

TEST_F(GameRootTest, TexturedObjectsFillMissingImagesWithTheBuiltIns) {
    const rt::Dynamic object = Main::makeTexturedObject(rt::Dynamic(), nullptr, nullptr, nullptr);
    auto* made = object.as<quonda::voxels::world::TexturedObject>();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->textures->length(), 3);
    // Compared by identity: the shared built-in images themselves are used, not copies of them.
    // The middle slot gets its own default, the other two get black.
    EXPECT_EQ(made->textures->items[0].asObject(), Main::black.get());
    EXPECT_EQ(made->textures->items[1].asObject(), Main::no_normal.get());
    EXPECT_EQ(made->textures->items[2].asObject(), Main::black.get());
    EXPECT_TRUE(made->mipmapTextures);
}

TEST_F(GameRootTest, SoundsNeedAnAreaAPlaceAndADefinition) {
    const rt::Dynamic area(rt::make<world::Area>(1, 1, 1));
    const rt::Dynamic place(rt::make<physics::Vec3>(1, 2, 3));
    EXPECT_TRUE(Main::playSoundAt(rt::Dynamic(), place, rt::String("hit")).isNull());
    EXPECT_TRUE(Main::playSoundAt(area, rt::Dynamic(), rt::String("hit")).isNull());
    // A source that is an object but has no position counts as no place.
    EXPECT_TRUE(Main::playSoundAt(area, rt::Dynamic(rt::String("here")), rt::String("hit")).isNull());
    EXPECT_TRUE(Main::playSoundAt(area, place, rt::String("no such sound")).isNull());
}

// Every close button the game makes is labelled with the one constant text.
TEST_F(GameRootTest, StartUpGivesTheCloseButtonsTheirLabel) {
    const rt::Ref<quonda::common::mutable_::Mutable> label = quonda::ui::CloseButton::CLOSE_TEXT();
    ASSERT_TRUE(label);
    EXPECT_TRUE(dynamic_cast<quonda::common::mutable_::Static*>(label.get()));
    EXPECT_EQ(rt::toText(label->get()), rt::String("X"));
    auto button = rt::make<quonda::ui::CloseButton>(rt::Dynamic(), 100, 100);
    bool labelled = false;
    // The label is searched for among the children, so its position in the button does not matter.
    for (int32_t i = 0; i < button->inner->numChildren(); ++i)
        labelled |= dynamic_cast<quonda::text::TileFormattedText*>(button->inner->getChildAt(i).get()) != nullptr;
    EXPECT_TRUE(labelled);
}

// Loose items and projectiles carry sounds as world objects do; the variants follow the
// definition's own counter, which effects by id share.
TEST_F(GameRootTest, SoundsFollowAnyWorldThingAndShareTheVariantCounter) {
    using quonda::sound::Sound;
    auto sounds = rt::make<rt::StringMap>();
    auto steps = rt::make<Sound>(rt::String("sfx/step"), 3);
    // The table holds this one definition with three variants. It replaces the static table the
    // lookup reads and is dropped at the end, so the definition does not reach later tests.
    sounds->set("step", rt::Dynamic(steps));
    Sound::sound = rt::Dynamic(sounds);
    const rt::Dynamic area(rt::make<world::Area>(1, 1, 1));
    auto fileOf = [&](const rt::Dynamic& source) {
        auto* played = Main::playSoundAt(area, source, rt::String("step")).as<world::WorldSound>();
        // A sound that did not play reads as "none", so the check fails with a message instead of
        // following a null pointer.
        return played ? played->sound.str() : std::string("none");
    };
    // The counter moves on before a variant is chosen: a fresh definition answers 2, then 3, then
    // wraps round to 1. Each call below advances it, so the order of these lines matters.
    EXPECT_EQ(fileOf(rt::Dynamic(rt::make<world::ItemParticle>())), "sfx/step2");
    EXPECT_EQ(fileOf(rt::Dynamic(rt::make<world::Projectile>())), "sfx/step3");
    EXPECT_EQ(steps->last, 3);
    // Asking for an id directly takes the next variant from the same counter, which is why the
    // sound after it is 2 and not 1.
    EXPECT_EQ(Sound::nextId(rt::Dynamic(steps)).asString(), rt::String("sfx/step1"));
    EXPECT_EQ(fileOf(rt::Dynamic(rt::make<physics::Vec3>(1, 2, 3))), "sfx/step2");
    Sound::sound = rt::Dynamic();
}

// The store's overlay stops the game's updates while it is open.
TEST_F(GameRootTest, TheStoreOverlayPausesTheRunningGame) {
    // With 2 as the running speed, closing the overlay must bring back the earlier value; putting
    // in a fixed 1 would fail.
    root->speed_mod = 2;
    store::StoreAPI::gameOverlayActivated(true);
    EXPECT_EQ(root->speed_mod, 0);
    store::StoreAPI::gameOverlayActivated(false);
    EXPECT_EQ(root->speed_mod, 2);
}

TEST(MainHelpersTest, TheScratchVectorIsShared) {
    const rt::Dynamic a = Main::getTmpVec3(1, 2, 3);
    const rt::Dynamic b = Main::getTmpVec3(4, 5, 6);
    EXPECT_EQ(a.asObject(), b.asObject());
    // The first reference now reads 6, not 3: the second call overwrote it. A caller must be done
    // with the vector, or copy it, before anything else asks for one.
    EXPECT_EQ(a.as<physics::Vec3>()->z, 6);
}

}  // namespace
}  // namespace gameroottest
