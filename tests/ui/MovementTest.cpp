// The HUD's frame step driving a character with a body of its own on a test area, with the
// real physics, keys coming in as the platform hands them to the application, and one
// "update" per tick of the fixed 50-ticks clock. The area: a stone floor three cells thick
// (its top at z 3), a pool of water one cell deep at x 2 and two cells deep at x 4, a tower
// 12 cells high at x 6, a column 8 cells high at (10, 12) with a ladder on its +x face, and a
// running belt along x 7.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "platform/Gamepad.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Data.h"
#include "quonda/common/Storage.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/GamepadControls.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/voxels/world/Chunk.h"
#include "tests/game/GameRootFixture.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/MyController.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/ground/GroundWord.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/sound/WorldSoundBase.h"

namespace {

constexpr int32_t kSpace = 32, kEnter = 13, kShift = 16;
constexpr int32_t kFloor = 3;
constexpr double kQuarterTurn = 1.5707963267948966;

// The real hero's start tag and its first shape, as the game's data writes them: the test's
// character moves with the same speed, jump, collision groups and body.
std::string heroFromGameData() {
    std::ifstream in(std::string(QUONDA_SOURCE_ROOT) + "/data-source/core/objects.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::smatch tag, shape;
    std::regex_search(all, tag, std::regex(R"(<character id="hero"[^>]*>)"));
    const std::string rest = tag.suffix();
    std::regex_search(rest, shape, std::regex(R"(<shape[^>]*/>)"));
    std::string open = tag.str();
    // Only what moves the body: the health bar and model need the game's icons and models,
    // and the flight sound the game's sounds; the test's own sound stands in for it.
    open = std::regex_replace(open, std::regex(R"(\s(health_bar|health_bar_z|eye|flight_sfx)="[^"]*")"), "");
    open.insert(open.find(' '), R"( flight_sfx="whoosh")");
    return open + shape.str() + R"(<inventory width="5" height="2"/>)" +
           R"(<onJump><script>trace("onJump " + fly)</script></onJump>)"
           R"(<onFall><script>trace("onFall " + damage)</script></onFall>)"
           R"(<onDamage><script>trace("onDamage " + damage)</script></onDamage></character>)";
}

class MovementTest : public gameroottest::GameRootTest {
protected:
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero"/>)"
               R"(<area id="meadow" width="16" height="16" depth="16"/><material id="stone" texture="s"/><item id="rock"/>)"
               R"(<sound id="whoosh" path="fx/whoosh"/>)" +
               heroFromGameData();
    }
    void SetUp() override {
        GameRootTest::SetUp();
        focus = quonda::app::Application::hasFocus;
        quonda::app::Application::hasFocus = true;
        // The game's own keys for moving and jumping; no tool keys, whose hints would need
        // fonts this data lacks.
        auto table = rt::make<quonda::controls::ControlSettings>();
        const std::pair<const char*, int32_t> keys[] = {{"up", 'W'},    {"down", 'S'},      {"left", 'A'},
                                                        {"right", 'D'}, {"jump", kSpace}, {"jump_alt", kEnter}};
        for (const auto& [action, code] : keys)
            table->setKey(rt::Dynamic(rt::String(action)), rt::Dynamic(rt::make<quonda::controls::KeyboardKey>(code)));
        // Put in the hub's keyboard table, so that the game takes these controls for the
        // keyboard (Shift slows the walk only there).
        rt::Ref<quonda::common::mutable_::Mutable> bindings = quonda::controls::ControlsHandler::instance()->keyboardMapping;
        bindings->set(rt::Dynamic(table));
        keyboard = rt::make<quonda::controls::KeyboardControls>(bindings, ui::MyController::actions(), false);
        keyboard->init();
        // As the hub's keyboard scheme its HUD listens to the mouse too; the hub then also
        // owns the scheme's window priority.
        hubKeyboard = quonda::controls::ControlsHandler::instance()->keyboard;
        if (withMouse()) quonda::controls::ControlsHandler::instance()->keyboard = keyboard;
        ASSERT_NO_FATAL_FAILURE(start({rt::Dynamic(keyboard)}));
        player = state->players->items[0].asRef<world::Player>();
        gui = huds.at(0);
        // Standing still on the floor, long enough for the body to settle and fall asleep.
        standAt(8.5, 8.5);
    }
    virtual bool withMouse() const { return false; }
    // A game of one local player per controls value, on the test area, with their HUDs.
    void start(const std::vector<rt::Dynamic>& controls) {
        state = game(int(controls.size()), int(controls.size()));
        root->startGame(rt::Dynamic(state), rt::makeArray(controls));
        ASSERT_TRUE(state->players->items.at(0).as<world::Player>()->area);
        buildArea(*state->players->items[0].as<world::Player>()->area);
        ASSERT_EQ(game::Main::game_screens->items.size(), controls.size());
        for (const rt::Dynamic& s : game::Main::game_screens->items) {
            auto* screen = s.as<ui::GameScreen>();
            ASSERT_NE(screen, nullptr);
            huds.emplace_back(screen->gui.as<ui::GUI>());
            ASSERT_TRUE(huds.back());
        }
    }

    static void buildArea(world::Area& a) {
        const rt::String stone("stone"), none;
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t z = 0; z < kFloor; ++z) a.set(x, y, z, stone, none);
        // The pool: x 2 one cell deep, x 4 two cells deep, y 2 to 4.
        for (int32_t y = 2; y <= 4; ++y) {
            a.set(2, y, 2, none, none);
            a.setWaterLevel(2, y, 2, 7);
            for (int32_t z : {1, 2}) {
                a.set(4, y, z, none, none);
                a.setWaterLevel(4, y, z, 7);
            }
        }
        for (int32_t z = kFloor; z < kFloor + 12; ++z) a.set(6, 12, z, stone, none);
        // A running belt at x 7 carrying items along +y, written past the power network,
        // which would take the power of a belt without a source away.
        for (int32_t y = 1; y < 15; ++y)
            a.getChunk(0, 0, 0)->flags()->data[size_t(quonda::voxels::world::Chunk::getIdx(7, y, kFloor))] =
                uint16_t(world::GroundWord::withDir(world::GroundWord::RUNNING_BELT, world::GroundWord::UP));
        for (int32_t z = kFloor; z < kFloor + 8; ++z) {
            a.set(10, 12, z, stone, none);
            a.setGround(10, 12, z, world::GroundWord::LADDER_R);
        }
    }
    // Puts the character down at (x, y) on the floor and lets it settle and fall asleep.
    void standAt(double x, double y, double z = kFloor + 0.2) {
        player->setPosition(x, y, z);
        tick(40);
        lines.clear();
    }
    void TearDown() override {
        quonda::app::Application::hasFocus = focus;
        if (keyboard) {
            quonda::controls::ControlsHandler::instance()->keyboard = hubKeyboard;
            keyboard->destroy();
        }
        keyboard = nullptr;
        gui = nullptr;
        huds.clear();
        player = nullptr;
        state = nullptr;
        GameRootTest::TearDown();
    }

    void tick(int n = 1) {
        rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
        for (int i = 0; i < n; ++i) {
            auto update = rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0);
            app->dispatchEvent(update.get());
        }
    }
    struct Place {
        double x, y, z;
    };
    Place place() const {
        Place p{};
        player->body->readPosition(p.x, p.y, p.z);
        return p;
    }
    // Turns the character and its view about the vertical: -a quarter turn looks along -x.
    // The camera follows the eye when the screen draws, which these tests never do.
    void face(double angle) {
        player->setRotation(0, 0, angle);
        gui->container->placeEye(false);
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(line) != std::string::npos;
        return n;
    }

    bool focus = false;
    rt::Ref<quonda::controls::KeyboardControls> keyboard, hubKeyboard;
    rt::Ref<world::GameState> state;
    rt::Ref<world::Player> player;
    rt::Ref<ui::GUI> gui;
    std::vector<rt::Ref<ui::GUI>> huds;
};

// Space or Enter lifts the settled character and lets it land again: letting go ends the
// push, so a press of one tick hops, and a tap of a few ticks, as a player taps, already
// pushes the whole jump and clears a block.
TEST_F(MovementTest, JumpKeysLiftTheCharacterOffTheFloorAndItLands) {
    const struct {
        int32_t key;
        int heldTicks;
        double rise;
    } rows[] = {{kSpace, 1, 0.2},  {kSpace, 3, 1.2},  {kSpace, 6, 1.2},
                {kSpace, 40, 1.2}, {kEnter, 1, 0.2}, {kEnter, 40, 1.2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "key " << row.key << " held " << row.heldTicks);
        const double floor = place().z;
        lines.clear();
        double top = floor;
        root->onKeyDown(row.key);
        for (int i = 0; i < 40; ++i) {
            if (i == row.heldTicks) root->onKeyUp(row.key);
            tick();
            top = std::max(top, place().z);
        }
        if (row.heldTicks >= 40) root->onKeyUp(row.key);
        tick(40);
        EXPECT_GT(top - floor, row.rise);
        EXPECT_NEAR(place().z, floor, 0.01);
        EXPECT_GE(count("onJump false"), 1);
        EXPECT_EQ(count("onJump true"), 0);
        if (row.heldTicks < 10) {
            EXPECT_EQ(count("onJump false"), 1);
        }
    }
}

// W walks, Shift slows the walk, and letting go stops it; the body stays on the floor.
TEST_F(MovementTest, WalkKeysMoveAlongTheFloorAndStopOnRelease) {
    auto walk = [&](bool shift) {
        standAt(8.5, 8.5);
        const Place from = place();
        if (shift) root->onKeyDown(kShift);
        root->onKeyDown('W');
        tick(20);
        root->onKeyUp('W');
        if (shift) root->onKeyUp(kShift);
        tick(15);
        const Place to = place();
        tick(5);
        const Place still = place();
        EXPECT_NEAR(std::hypot(still.x - to.x, still.y - to.y), 0, 0.01);
        EXPECT_NEAR(to.z, from.z, 0.01);
        return std::hypot(to.x - from.x, to.y - from.y);
    };
    const double full = walk(false);
    const double slow = walk(true);

    EXPECT_GT(full, 0.5);
    EXPECT_GT(slow, 0.2 * full);
    EXPECT_LT(slow, 0.8 * full);
}

class MouseLookTest : public MovementTest {
protected:
    bool withMouse() const override { return true; }
};

// The mouse turns the view, and W then walks along the turned view: moved right, the view
// turns from -y towards +x.
TEST_F(MouseLookTest, MouseLookTurnsTheWalk) {
    rt::Ref<quonda::common::Data> sensitivity = quonda::adv::AdvApp::settings->get(rt::String("mouse_sensitivity"));
    sensitivity->setDouble(rt::Dynamic(1.0));
    for (int32_t dx : {0, 90}) {
        SCOPED_TRACE(dx);
        standAt(8.5, 8.5);
        face(0);
        quonda::ui::TouchAdapter::instance()->mouse_move(400, 300, dx, 0);
        tick(20);
        gui->container->placeEye(false);
        const Place from = place();
        root->onKeyDown('W');
        tick(20);
        root->onKeyUp('W');
        tick(15);
        const double x = place().x - from.x, y = place().y - from.y;
        EXPECT_LT(y, -0.3);
        if (dx == 0) {
            EXPECT_NEAR(x, 0, 0.02);
        } else {
            EXPECT_GT(x, 0.3);
        }
    }
    sensitivity->setDouble(rt::Dynamic(0.0));
}

// The look turns about the world's up axis and pitches about the view's own side axis, so
// the horizon stays level whichever way the player turned before looking down or up.
TEST_F(MouseLookTest, TurningThenPitchingKeepsTheHorizonLevel) {
    rt::Ref<quonda::common::Data> sensitivity = quonda::adv::AdvApp::settings->get(rt::String("mouse_sensitivity"));
    sensitivity->setDouble(rt::Dynamic(1.0));
    const struct {
        double turn, pitch;  // degrees of the mouse, right and down
    } rows[] = {{90, 45}, {90, -30}, {-135, 60}, {30, 20}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "turn " << row.turn << " pitch " << row.pitch);
        standAt(8.5, 8.5);
        face(0);
        gui->tilt = gui->target_tilt = 0;
        player->setEyeRotation(0, 0, 0);
        quonda::ui::TouchAdapter::instance()->mouse_move(400, 300, row.turn, 0);
        tick(40);
        quonda::ui::TouchAdapter::instance()->mouse_move(400, 300, 0, row.pitch);
        tick(40);
        physics::Mat3 b, r;
        player->body->readRotation(b);
        const physics::Mat3& e = *player->eye_->rotation;
        // The eye's world rotation: its columns are the view's side, back and up axes.
        r.e00 = b.e00 * e.e00 + b.e01 * e.e10 + b.e02 * e.e20;
        r.e10 = b.e10 * e.e00 + b.e11 * e.e10 + b.e12 * e.e20;
        r.e20 = b.e20 * e.e00 + b.e21 * e.e10 + b.e22 * e.e20;
        r.e21 = b.e20 * e.e01 + b.e21 * e.e11 + b.e22 * e.e21;
        const double degree = kQuarterTurn / 90;
        EXPECT_NEAR(std::asin(r.e20) / degree, 0, 0.5) << "the side axis leaves the horizon: the view rolls";
        // The view pitches the way asked (down is negative) and turns the way asked: right
        // turns from -y towards +x. How far follows the smoothing and the body's spin.
        EXPECT_LT(std::asin(-r.e21) * row.pitch, 0) << "the view's pitch";
        EXPECT_GT(std::atan2(r.e10, r.e00) * row.turn, 0) << "the view's heading";
    }
    sensitivity->setDouble(rt::Dynamic(0.0));
}

// Shallow water slows the character a little and lightens it a little; water over the
// head slows it fully and halves its weight.
TEST_F(MovementTest, WaterSlowsAndLightensByItsDepthAtTheFeet) {
    const struct {
        double x;
        double damping, gravity;
    } rows[] = {{2.5, 19.9, 0.505}, {4.5, 20, 0.5}, {8.5, 10, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        standAt(row.x, 3.5, kFloor + 0.2);
        EXPECT_NEAR(player->body->getLinearDamping(), row.damping, 0.02);
        EXPECT_NEAR(player->body->getGravityScale(), row.gravity, 0.002);
    }
}

// Sliding off the tower's top deals the fall's damage through "onFall" and then "onDamage"
// (taken once the cell under the feet blocks, so a frame before landing at most: 12 cells
// at half a point per cell past 4 give 3 or 4); a drop of under four cells deals none.
TEST_F(MovementTest, FallsFromHighEnoughHurtThroughTheDefinitionsEvents) {
    const struct {
        double x, y, z;
        int least, most;
    } rows[] = {{8.5, 8.5, kFloor + 3.5, 0, 0}, {6.9, 12.5, kFloor + 12.2, 3, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.z);
        player->health->set(rt::Dynamic(100));
        standAt(row.x, row.y, row.z);
        player->body->addLinearVelocity(10, 0, 0);
        // Read at once: a well-fed character heals again over the following frames.
        for (int i = 0; i < 80 && count("onFall") == 0; ++i) tick();
        const int32_t health = rt::toInt(player->health->get());
        tick(20);
        int damage = 0;
        for (const std::string& l : lines)
            if (l.rfind("onFall ", 0) == 0) damage = std::stoi(l.substr(7));
        EXPECT_GE(damage, row.least);
        EXPECT_LE(damage, row.most);
        const std::vector<std::string> heard = {"onFall " + std::to_string(damage),
                                                "onDamage " + std::to_string(damage)};
        EXPECT_EQ(lines, damage > 0 ? heard : std::vector<std::string>{});
        EXPECT_NEAR(place().z, kFloor, 0.1);
        EXPECT_EQ(health, 100 - damage);
    }
}

// With power and a flight cost, Space held past the jump flies: "onJump" with fly true once,
// a point of power per tick at a cost of 60 (fp x dt / 60), the character kept up, its
// flight sound playing; Shift held keeps it on its feet.
TEST_F(MovementTest, HeldJumpFliesOnPowerUnlessShiftIsHeld) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        standAt(8.5, 8.5);
        player->storage->get(rt::String("flight_power"))->setInt(rt::Dynamic(60));
        player->max_power->set(rt::Dynamic(100));
        player->power->set(rt::Dynamic(100));
        if (shift) root->onKeyDown(kShift);
        root->onKeyDown(kSpace);
        tick(40);
        const double height = place().z - kFloor;
        const int32_t power = rt::toInt(player->power->get());
        const rt::Dynamic sound = gui->motionState.flight_sfx;
        root->onKeyUp(kSpace);
        if (shift) root->onKeyUp(kShift);
        tick(150);
        // The flight's looping sound plays while it flies and stops with the flight.
        EXPECT_EQ(sound.isNull(), shift);
        EXPECT_TRUE(gui->motionState.flight_sfx.isNull());
        if (auto* loop = sound.as<world::WorldSoundBase>()) {
            EXPECT_TRUE(loop->isStopped());
        }
        EXPECT_EQ(count("onJump true"), shift ? 0 : 1);
        if (shift) {
            EXPECT_EQ(power, 100);
        } else {
            // The ground jump's ticks come first, then a tick of flight each.
            const int32_t jumpTicks = rt::toInt(player->getObjectInfo()->jump_frames);
            EXPECT_NEAR(power, 100 - (40 - jumpTicks), 2);
            EXPECT_GT(height, 1.0);
        }
        EXPECT_NEAR(place().z, kFloor, 0.05);
    }
}

// A loose item lying within half a cell of the character's box is picked up; one further
// away stays where it lies. One carried past on a belt is picked up only when the setting
// "item_moving" allows it.
TEST_F(MovementTest, LooseItemsWithinReachArePickedUp) {
    const struct {
        double x, y;
        bool moving;
        int taken;
    } rows[] = {{9.7, 6.5, false, 0}, {9.1, 10.5, false, 1}, {7.5, 10.5, false, 0}, {7.5, 10.5, true, 1}};
    auto rock = rt::make<world::Item>();
    rock->set_info(rt::Ref<world::ItemInfo>(
        dynamic_cast<world::ItemInfo*>(world::BaseInfo::get(rt::String("item"), rt::String("rock")).get())));
    rock->set_count(1);
    auto still = rt::make<quonda::renderer::Point>(0, 0, 0);
    rt::Ref<quonda::common::Data> moving = quonda::adv::AdvApp::settings->get(rt::String("item_moving"));
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.x << " moving " << row.moving);
        moving->setBool(rt::Dynamic(row.moving));
        // On the belt at x 7 the rock starts out of reach and is carried past the character,
        // which stands close to the belt.
        const bool belt = row.x < 8;
        standAt(belt ? 8.1 : 8.5, row.y);
        auto& inventory = *player->inventory.as<world::Inventory>();
        const int32_t before = inventory.getCountById(rt::String("rock"));
        player->area->items->dropItem(rt::Dynamic(rock), rt::Dynamic(), rt::Dynamic(), row.x, belt ? row.y - 2 : row.y,
                                      kFloor + 0.3, rt::Dynamic(still), 0);
        tick(belt ? 80 : 40);
        EXPECT_EQ(inventory.getCountById(rt::String("rock")) - before, row.taken);
    }
    moving->setBool(rt::Dynamic(false));
}

// A window that opens while W is held takes the player's input: the walk stops.
TEST_F(MovementTest, AWindowOpeningMidWalkStopsIt) {
    const Place from = place();
    root->onKeyDown('W');
    tick(10);
    const Place walking = place();
    keyboard->incPriority(1);
    tick(15);
    const Place stopped = place();
    tick(10);
    root->onKeyUp('W');
    keyboard->incPriority(-1);
    EXPECT_GT(std::hypot(walking.x - from.x, walking.y - from.y), 0.3);
    EXPECT_NEAR(std::hypot(place().x - stopped.x, place().y - stopped.y), 0, 0.01);
}

// Beside the ladder the character is weightless and pressed to it without tipping over: W
// climbs while it looks at the ladder and climbs down while it looks away, and jump lets go.
TEST_F(MovementTest, LaddersHoldTheCharacterAndWClimbsByTheView) {
    const double up = kFloor + 3;
    const struct {
        const char* timeline;
        double z, angle;
        int32_t key;
        double least, most;  // the height gained over 30 ticks
        bool held;
    } rows[] = {{"stands still", kFloor + 0.2, -kQuarterTurn, 0, -0.02, 0.02, true},
                {"W climbs", kFloor + 0.2, -kQuarterTurn, 'W', 1, 2, true},
                {"W looking away climbs down", up, kQuarterTurn, 'W', -2, -1, true},
                {"jump drops off", up, -kQuarterTurn, kSpace, -3, -0.5, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timeline);
        standAt(11.32, 12.5, row.z);
        face(row.angle);
        tick(5);
        const Place from = place();
        double weight = 0, lean = 1;
        if (row.key) root->onKeyDown(row.key);
        for (int i = 0; i < 30; ++i) {
            tick();
            weight = std::max(weight, player->body->getGravityScale());
            physics::Mat3 r;
            player->body->readRotation(r);
            lean = std::min(lean, r.e22);
        }
        if (row.key) root->onKeyUp(row.key);
        EXPECT_GE(place().z - from.z, row.least);
        EXPECT_LE(place().z - from.z, row.most);
        EXPECT_EQ(weight, row.held ? 0 : 1);
        EXPECT_GT(lean, 0.98);  // upright, within 11 degrees
        if (row.held) {
            EXPECT_NEAR(place().x, 11.3, 0.05);
        }
    }
}

// Four pads, one player each on one area in the split screen: each pad's stick walks its own
// character and no other.
class FourPadsTest : public MovementTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        focus = quonda::app::Application::hasFocus;
        quonda::app::Application::hasFocus = true;
        auto table = rt::make<quonda::controls::ControlSettings>();
        const struct {
            const char* action;
            int32_t axis;
            bool positive;
        } sticks[] = {{"up", 1, false}, {"down", 1, true}, {"left", 0, false}, {"right", 0, true}};
        for (const auto& s : sticks)
            table->setKey(rt::Dynamic(rt::String(s.action)),
                          rt::Dynamic(rt::make<quonda::controls::AxisKey>(s.axis, s.positive)));
        auto bindings = rt::make<quonda::common::mutable_::Mutable>();
        bindings->set(rt::Dynamic(table));
        std::vector<rt::Dynamic> controls;
        for (int slot = 0; slot < 4; ++slot) {
            platform::Gamepad::sendConnect(slot, "pad");
            auto pad = rt::make<quonda::controls::GamepadControls>(platform::Gamepad::get(slot), bindings,
                                                                   ui::MyController::actions());
            pad->init();
            pads.push_back(pad);
            controls.emplace_back(pad);
        }
        ASSERT_NO_FATAL_FAILURE(start(controls));
    }
    void TearDown() override {
        for (auto& pad : pads) pad->destroy();
        pads.clear();
        for (int slot = 0; slot < 4; ++slot) platform::Gamepad::sendDisconnect(slot);
        MovementTest::TearDown();
    }
    Place placeOf(int i) const {
        Place p{};
        state->players->items[size_t(i)].as<world::Player>()->body->readPosition(p.x, p.y, p.z);
        return p;
    }

    std::vector<rt::Ref<quonda::controls::GamepadControls>> pads;
};

// With the game's own pad bindings the left stick pushed up (up is positive on the pad's
// vertical axes) walks the way the view faces, as the d-pad's up does.
class GamePadTest : public MovementTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        focus = quonda::app::Application::hasFocus;
        quonda::app::Application::hasFocus = true;
        auto table = rt::make<quonda::controls::ControlSettings>();
        quonda::controls::ControlsHandler::instance()->defaultGamepad(table);
        auto bindings = rt::make<quonda::common::mutable_::Mutable>();
        bindings->set(rt::Dynamic(table));
        platform::Gamepad::sendConnect(0, "pad");
        pad = rt::make<quonda::controls::GamepadControls>(platform::Gamepad::get(0), bindings,
                                                          ui::MyController::actions());
        pad->init();
        ASSERT_NO_FATAL_FAILURE(start({rt::Dynamic(pad)}));
        player = state->players->items[0].asRef<world::Player>();
        gui = huds.at(0);
        standAt(8.5, 8.5);
    }
    void TearDown() override {
        if (pad) pad->destroy();
        pad = nullptr;
        platform::Gamepad::sendDisconnect(0);
        MovementTest::TearDown();
    }
    rt::Ref<quonda::controls::GamepadControls> pad;
};

TEST_F(GamePadTest, StickUpAndDpadUpBothWalkWhereTheViewFaces) {
    for (bool stick : {true, false}) {
        SCOPED_TRACE(stick ? "left stick up" : "d-pad up");
        standAt(8.5, 8.5);
        face(0);  // the view faces -y
        const Place from = place();
        if (stick)
            platform::Gamepad::get(0)->sendAxis(1, 1.0);
        else
            platform::Gamepad::get(0)->sendButton(12, 1.0);
        tick(20);
        platform::Gamepad::get(0)->sendAxis(1, 0.0);
        platform::Gamepad::get(0)->sendButton(12, 0.0);
        tick(10);
        EXPECT_LT(place().y - from.y, -0.5);
        EXPECT_NEAR(place().x - from.x, 0, 0.05);
    }
}

TEST_F(FourPadsTest, EachPadWalksOnlyItsOwnCharacter) {
    const double spots[4][2] = {{10.5, 6.5}, {10.5, 10.5}, {13.5, 6.5}, {13.5, 10.5}};
    for (int moved = 0; moved < 4; ++moved) {
        for (int i = 0; i < 4; ++i)
            state->players->items[size_t(i)].as<world::Player>()->setPosition(spots[i][0], spots[i][1], kFloor + 0.2);
        tick(40);
        Place before[4];
        for (int i = 0; i < 4; ++i) before[i] = placeOf(i);
        platform::Gamepad::get(moved)->sendAxis(1, -1.0);
        tick(15);
        platform::Gamepad::get(moved)->sendAxis(1, 0.0);
        for (int i = 0; i < 4; ++i) {
            const Place now = placeOf(i);
            const double walked = std::hypot(now.x - before[i].x, now.y - before[i].y);
            if (i == moved)
                EXPECT_GT(walked, 0.5) << "pad " << moved;
            else
                EXPECT_LT(walked, 0.01) << "pad " << moved << " moved player " << i;
        }
    }
}

}  // namespace
