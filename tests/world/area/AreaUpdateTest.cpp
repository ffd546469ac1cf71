#include <cmath>
#include <filesystem>
#include <memory>

#include "world/AreaDefinitionFixture.h"
#include "physics/World.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "world/area/AreaItems.h"
#include "world/info/GroundInfo.h"
#include "world/state/Timer.h"

namespace world::testing {
namespace {

class AreaUpdateTest : public AreaDefinitionTest {
protected:
    void TearDown() override {
        quonda::adv::AdvApp::settings = nullptr;
        AreaDefinitionTest::TearDown();
    }
    static void tick(Area& a, double amount) {
        auto e = rt::make<quonda::event::FloatEvent>(rt::String("update"), amount);
        a.update(rt::Dynamic(e));
    }
    // A settings record (never written) with "steps" set by fill.
    template <class F>
    void steps(F fill) {
        auto file = std::make_shared<platform::StorageFile>(
            (std::filesystem::temp_directory_path() / "quonda-area-test").string(), "settings");
        quonda::adv::AdvApp::settings = rt::make<quonda::common::Settings>(file);
        fill(*quonda::adv::AdvApp::settings->get("steps"));
    }
};

TEST_F(AreaUpdateTest, SubStepCounts) {
    EXPECT_EQ(Area::subSteps(0.5), 2);
    EXPECT_EQ(Area::subSteps(1), 2);
    EXPECT_EQ(Area::subSteps(1.4), 3);
    EXPECT_EQ(Area::subSteps(8), 12);
    EXPECT_EQ(Area::subSteps(NAN), 2);
    EXPECT_EQ(Area::subSteps(1e300), 1000);
    steps([](quonda::common::Data& d) { d.setFloat(rt::Dynamic(5.0)); });
    EXPECT_EQ(Area::subSteps(8), 12);  // a Float is not a count
    steps([](quonda::common::Data& d) { d.setInt(rt::Dynamic(int32_t(5))); });
    EXPECT_EQ(Area::subSteps(8), 5);
    EXPECT_EQ(Area::subSteps(0.5), 5);
}

// A count from a hand-edited settings file is clamped, with one warning however many
// updates read it.
TEST_F(AreaUpdateTest, AStoredCountOutsideItsRangeIsClampedWithOneWarning) {
    for (const auto& [stored, used] : {std::pair{2000000000, 1000}, std::pair{-5, 0}}) {
        steps([stored = stored](quonda::common::Data& d) { d.setInt(rt::Dynamic(int32_t(stored))); });
        traces.clear();
        EXPECT_EQ(Area::subSteps(1), used);
        EXPECT_EQ(Area::subSteps(1), used);
        size_t warnings = 0;
        for (const std::string& t : traces) warnings += t.find("WARNING: The setting steps=") != std::string::npos;
        EXPECT_EQ(warnings, 1u) << stored;
    }
}

TEST_F(AreaUpdateTest, AStoredCountOfZeroStopsPhysicsButNotTheRest) {
    steps([](quonda::common::Data& d) { d.setInt(rt::Dynamic(int32_t(0))); });
    rt::Ref<Area> a = area("z", 1, 1, 1, R"(<timer id="t" seconds="1">log('fired')</timer>)");
    tick(*a, 60);
    EXPECT_EQ(log, std::vector<std::string>{"fired"});
}

// A timer of 60 fires on the 30th update of 2; one update of 150 fires it once and leaves
// -30, so it fires again on the next update.
TEST_F(AreaUpdateTest, TimersFireOncePerUpdateAndCarryTheRest) {
    rt::Ref<Area> a = area("t", 1, 1, 1, R"(<timer id="t" seconds="1">log('t')</timer>)");
    for (int i = 0; i < 29; ++i) tick(*a, 2);
    EXPECT_TRUE(log.empty());
    tick(*a, 2);
    EXPECT_EQ(log.size(), 1u);
    log.clear();
    auto* t = a->timers->get("t").as<Timer>();
    t->remaining = 60;
    tick(*a, 150);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_DOUBLE_EQ(t->remaining, -30);
    tick(*a, 0.5);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(AreaUpdateTest, TimersRunInAscendingIdOrder) {
    rt::Ref<Area> a = area("o", 1, 1, 1,
                           R"(<timer id="b" seconds="1">log('b')</timer><timer id="a" seconds="1">log('a')</timer>
                              <timer id="c" seconds="1">log('c')</timer>)");
    tick(*a, 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AreaUpdateTest, WaterFlowPaceAndClamp) {
    rt::Ref<Area> a = area();
    int floods = 0;
    a->addEventListener("flood", rt::makeFunction(
                                     [&floods](rt::Args) {
                                         ++floods;
                                         return rt::Dynamic();
                                     },
                                     1));
    tick(*a, 50);  // nothing queued: the timer stays at 20
    EXPECT_DOUBLE_EQ(a->flood_time, 20);
    EXPECT_EQ(floods, 0);
    a->updateWater_(1, 1, 1, 0, 0x2000);
    tick(*a, 10);
    EXPECT_EQ(floods, 0);
    tick(*a, 10);
    EXPECT_EQ(floods, 1);
    EXPECT_DOUBLE_EQ(a->flood_time, 20);
    tick(*a, 100);  // a long update: once, and the flow goes on
    EXPECT_EQ(floods, 2);
    EXPECT_DOUBLE_EQ(a->flood_time, 0);
    tick(*a, 1);
    EXPECT_EQ(floods, 3);
    a->flood_time = -1;  // stopped from outside
    tick(*a, 100);
    EXPECT_EQ(floods, 3);
}

TEST_F(AreaUpdateTest, GroundAnimationCountsWholeFrames) {
    rt::Ref<Area> a = area();
    tick(*a, 5);  // no ground definition: the animation stands still
    EXPECT_EQ(a->groundCt, 0);
    auto ground = define<GroundInfo>(R"(<ground id="g" fps="30"/>)");
    a->info->groundInfo = ground;
    for (int i = 0; i < 4; ++i) tick(*a, 1);
    EXPECT_EQ(a->groundCt, 2);
    EXPECT_DOUBLE_EQ(a->groundPartial, 0);
}

TEST_F(AreaUpdateTest, EmptyListsStayTheSameObjects) {
    rt::Ref<Area> a = area();
    rt::ArrayObj* items = a->items->items.get();
    tick(*a, 1);
    EXPECT_EQ(a->items->items.get(), items);
}

// The update keeps the running particle systems in a new list, or in the one it emptied an
// update before; a list a script still holds is never emptied or reused.
TEST_F(AreaUpdateTest, AParticleListHeldElsewhereKeepsWhatItHeld) {
    rt::Ref<Area> a = area();
    auto system = [](bool goesOn) {
        auto s = rt::make<rt::AnonObj>();
        s->set("step", rt::makeFunction([goesOn](rt::Args) { return rt::Dynamic(goesOn); }, 1));
        return rt::Dynamic(s);
    };
    a->particles->items = {system(true), system(false)};
    const rt::Ref<rt::ArrayObj> held = a->particles;
    for (int i = 0; i < 3; ++i) {
        tick(*a, 1);
        EXPECT_NE(a->particles.get(), held.get());
        ASSERT_EQ(a->particles->items.size(), 1u);
        EXPECT_EQ(held->items.size(), 2u);
    }
    EXPECT_EQ(a->particles->items[0].asObject(), held->items[0].asObject());
}

}  // namespace
}  // namespace world::testing
