// The HUD's frame step driving a character with a body of its own on a stone floor, with
// the real physics, keys coming in as the platform hands them to the application, and one
// "update" per tick of the fixed 50-ticks clock.

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "physics/RigidBody.h"
#include "quonda/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/event/FloatEvent.h"
#include "tests/game/GameRootFixture.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/MyController.h"
#include "world/Area.h"

namespace {

constexpr int32_t kSpace = 32, kEnter = 13, kShift = 16;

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
    // Only what moves the body: the health bar and model need the game's icons and models.
    open = std::regex_replace(open, std::regex(R"(\s(health_bar|health_bar_z|eye)="[^"]*")"), "");
    return open + shape.str() + R"(<inventory width="5" height="2"/>)" +
           R"(<onJump><script>trace("onJump " + fly)</script></onJump></character>)";
}

class MovementTest : public gameroottest::GameRootTest {
protected:
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero"/>)"
               R"(<area id="meadow" width="16" height="16" depth="16"/><material id="stone" texture="s"/>)" +
               heroFromGameData();
    }
    void SetUp() override {
        GameRootTest::SetUp();
        focus = quonda::Application::hasFocus;
        quonda::Application::hasFocus = true;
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
        state = game(1, 1);
        root->startGame(rt::Dynamic(state), rt::makeArray({rt::Dynamic(keyboard)}));
        player = state->players->items[0].asRef<world::Player>();
        ASSERT_TRUE(player->area);
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t y = 0; y < 16; ++y) player->area->set(x, y, 0, rt::String("stone"), rt::String());
        auto* screen = game::Main::game_screens->items.at(0).as<ui::GameScreen>();
        ASSERT_NE(screen, nullptr);
        gui = rt::Ref<ui::GUI>(screen->gui.as<ui::GUI>());
        ASSERT_TRUE(gui);
        // Standing still on the floor, long enough for the body to settle and fall asleep.
        player->setPosition(8.5, 8.5, 1.2);
        tick(40);
        lines.clear();
    }
    void TearDown() override {
        quonda::Application::hasFocus = focus;
        if (keyboard) keyboard->destroy();
        keyboard = nullptr;
        gui = nullptr;
        player = nullptr;
        state = nullptr;
        GameRootTest::TearDown();
    }

    void tick(int n = 1) {
        rt::Ref<quonda::Application> app = quonda::Application::getInstance();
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
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(line) != std::string::npos;
        return n;
    }

    bool focus = false;
    rt::Ref<quonda::controls::KeyboardControls> keyboard;
    rt::Ref<world::GameState> state;
    rt::Ref<world::Player> player;
    rt::Ref<ui::GUI> gui;
};

// Space or Enter lifts the settled character and lets it land again: letting go ends the
// push, so a tap hops and a key held for the whole push (8 ticks) clears a block.
TEST_F(MovementTest, JumpKeysLiftTheCharacterOffTheFloorAndItLands) {
    const struct {
        int32_t key;
        int heldTicks;
        double rise;
    } rows[] = {{kSpace, 1, 0.03}, {kSpace, 5, 0.5}, {kSpace, 8, 1.2}, {kSpace, 40, 1.2}, {kEnter, 1, 0.03}, {kEnter, 40, 1.2}};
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
        if (row.heldTicks < 8) {
            EXPECT_EQ(count("onJump false"), 1);
        }
    }
}

// W walks, Shift slows the walk, and letting go stops it; the body stays on the floor.
TEST_F(MovementTest, WalkKeysMoveAlongTheFloorAndStopOnRelease) {
    auto walk = [&](bool shift) {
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
    player->setPosition(8.5, 8.5, 1.2);
    tick(40);
    const double slow = walk(true);

    EXPECT_GT(full, 0.5);
    EXPECT_GT(slow, 0.2 * full);
    EXPECT_LT(slow, 0.8 * full);
}

}  // namespace
