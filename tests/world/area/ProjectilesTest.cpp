#include <algorithm>
#include <string>
#include <vector>

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "world/info/Icon.h"
#include "world/area/Projectile.h"
#include "world/area/Projectiles.h"
#include "world/area/RaytraceCallback.h"
#include "world/area/WalkFixture.h"

namespace world::testing {
namespace {

class ProjectilesTest : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        handler = rt::make<rt::AnonObj>();
        handler->set("onProjectileHit", rt::makeFunction(
                                            [this](rt::Args) {
                                                calls.push_back("hit");
                                                hitTile = a->raytraceCallback->tile;
                                                return rt::Dynamic();
                                            },
                                            2));
        handler->set("onProjectileRemove", rt::makeFunction(
                                               [this](rt::Args) {
                                                   calls.push_back("remove");
                                                   return rt::Dynamic();
                                               },
                                               2));
    }
    void TearDown() override {
        handler = nullptr;
        hitTile = rt::Dynamic();
        WalkTest::TearDown();
    }
    Projectile* fire(double x, double y, double z, double dx, double dy, double dz, double speed, double range,
                     const rt::Dynamic& filter = rt::Dynamic()) {
        const size_t before = size_t(a->projectiles->projectiles->length());
        a->fireProjectile(rt::Dynamic(handler), rt::Dynamic(), rt::Dynamic(rt::make<Icon>()), x, y, z,
                          rt::Dynamic(rt::make<quonda::renderer::Point>(dx, dy, dz)), speed, range, filter,
                          rt::Dynamic());
        const auto& list = a->projectiles->projectiles->items;
        return list.size() > before ? list.back().as<Projectile>() : nullptr;
    }
    // Steps until the list is empty; the number of steps taken.
    int stepsToEmpty(int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            a->projectiles->step(1);
            if (a->projectiles->projectiles->length() == 0) return i;
        }
        return -1;
    }

    rt::Ref<rt::AnonObj> handler;
    std::vector<std::string> calls;
    rt::Dynamic hitTile;
};

// A free flight covers its range, fades from the step its time runs out and is removed in
// its 30th step; its handler hears of the removal once.
TEST_F(ProjectilesTest, AFreeFlightFadesAfterItsRange) {
    Projectile* p = fire(0, 0, 5, 1, 0, 0, 0.5, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->frames, 20);
    EXPECT_DOUBLE_EQ(p->velX, 0.5);
    rt::Ref<Projectile> keep(p);
    for (int i = 0; i < 21; ++i) a->projectiles->step(1);
    EXPECT_DOUBLE_EQ(p->x, 10.5);
    EXPECT_GT(p->decay, 0);
    EXPECT_EQ(stepsToEmpty(), 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"remove"}));

    Projectile* q = fire(1, 1, 5, 3, 4, 0, 1, 10);
    EXPECT_DOUBLE_EQ(q->velY, 4);
    EXPECT_DOUBLE_EQ(q->frames, 2);
}

// A hit keeps the projectile where its step began, tells the handler while the ray's record
// still holds the hit, and ends the flight; the fade then takes nine more steps.
TEST_F(ProjectilesTest, AHitStopsTheFlightAndTellsTheHandler) {
    Projectile* p = fire(5.5, 5.5, 3.5, 0, 0, -1, 1, 10);
    rt::Ref<Projectile> keep(p);
    for (int i = 0; i < 3; ++i) a->projectiles->step(1);
    EXPECT_DOUBLE_EQ(p->z, 1.5);
    EXPECT_NEAR(p->color->a, 0.85, 1e-9);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit"}));
    ASSERT_FALSE(hitTile.isNull());
    EXPECT_EQ(stepsToEmpty(), 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit", "remove"}));

    // Objects stop a projectile only through its filter.
    rt::Ref<BaseObject> target = boxObject(8, 8, 2, 9, 9, 3, 0, 0);
    target->body->getShape(0)->setCollisionMask(0x80);
    calls.clear();
    Projectile* through = fire(8.5, 8.5, 5, 0, 0, -1, 1, 2.5);
    for (int i = 0; i < 3; ++i) a->projectiles->step(1);
    EXPECT_DOUBLE_EQ(through->z, 2);
    EXPECT_TRUE(calls.empty());
    a->projectiles->step(10);
    calls.clear();
    Projectile* stopped =
        fire(8.5, 8.5, 5.5, 0, 0, -1, 1, 10, rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 1));
    for (int i = 0; i < 3; ++i) a->projectiles->step(1);
    EXPECT_DOUBLE_EQ(stopped->z, 3.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"hit"}));
}

// Falling to height 0 removes a projectile in that very step.
TEST_F(ProjectilesTest, FallingOutOfTheWorldRemovesAtOnce) {
    fire(20.5, 1.5, 0.4, 0, 0, -1, 0.5, 10);
    EXPECT_EQ(stepsToEmpty(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"remove"}));
    a->projectiles->step(1);  // an empty list stays as it is
    EXPECT_EQ(a->projectiles->projectiles->length(), 0);
}

// A flight that would never end is refused: nothing added, no handler called, a warning.
TEST_F(ProjectilesTest, ZeroSpeedOrDirectionIsRefused) {
    EXPECT_EQ(fire(1, 1, 5, 1, 0, 0, 0, 10), nullptr);
    EXPECT_EQ(fire(1, 1, 5, 0, 0, 0, 1, 10), nullptr);
    EXPECT_EQ(fire(1, 1, 5, 1, 0, 0, -1, 10), nullptr);
    EXPECT_EQ(a->projectiles->projectiles->length(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(
        std::count_if(traces.begin(), traces.end(), [](const std::string& t) { return t.rfind("WARNING: ", 0) == 0; }),
        3);
}

}  // namespace
}  // namespace world::testing
