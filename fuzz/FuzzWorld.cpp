#include "FuzzWorld.h"

#include "world/info/AreaInfo.h"
#include "world/info/CharacterInfo.h"
#include "world/GameFixture.h"
#include "world/state/GameFlags.h"
#include "world/info/ObjectInfo.h"

namespace quonda::fuzz {

namespace {

// The world tests' running game, started and stopped by hand instead of by the test runner.
struct Scene : world::testing::GameTest {
    void TestBody() override {}
    using GameTest::SetUp;
    using GameTest::TearDown;

    // Definitions a record may name: an area of 2x1x1 chunks with a timer, a crate with
    // health, a walking character and a player character.
    void defineAll() {
        campaign = define<world::Campaign>(R"(<campaign id="c" area="start"/>)");
        world::BaseInfo::loadInfo(campaign);
        world::BaseInfo::loadInfo(define<world::AreaInfo>(
            R"(<area id="start" width="32" height="16" depth="16"><timer id="t" seconds="5">1</timer></area>)"));
        objectDef("crate", box(R"(health="10")"));
        world::BaseInfo::loadInfo(define<world::CharacterInfo>(
            R"(<character id="walker" self="2" block="258"><shape type="box" width="1" height="1" depth="1"/></character>)"));
        world::BaseInfo::loadInfo(define<world::CharacterInfo>(
            R"(<character id="hero" player="true"><shape type="box" width="1" height="1" depth="1"/></character>)"));
    }

    rt::Ref<world::Campaign> campaign;
};

// Kept to the end of the process (never destroyed there: the engine's statics may go first).
Scene* scene = nullptr;

}  // namespace

FuzzWorld::FuzzWorld() {
    if (!scene) {
        scene = new Scene();
        scene->SetUp();
        // Readers report bad input on the trace; the fixture's capture would only grow.
        quonda::common::TraceOutput::set(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }));
        scene->defineAll();
    }
    world::GameFlags::error = false;
}

FuzzWorld::~FuzzWorld() {
    world::GameFlags::error = false;
}

rt::Ref<world::GameState> FuzzWorld::newState() {
    return rt::make<world::GameState>(scene->campaign);
}

void FuzzWorld::tearDown() {
    if (!scene) return;
    scene->campaign = nullptr;
    scene->TearDown();
    delete scene;
    scene = nullptr;
}

}  // namespace quonda::fuzz
