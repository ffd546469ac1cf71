#include <vector>

#include "physics/Vec3.h"
#include "quonda/common/Node3D.h"
#include "quonda/renderer/Point.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "world/area/BeltResult.h"
#include "world/area/BeltsFixture.h"

namespace world::testing {
namespace {

using quonda::common::Node3D;

// A powered belt carries a resting item 0.125 per update unit and pulls it towards its
// centre line by at most half that; without power nothing moves.
TEST_F(BeltsTest, PoweredBeltsCarryAndCentre) {
    rt::Ref<ItemParticle> p = settled(2.5, 2.8);
    const rt::Ref<physics::Vec3> before = p->body->getPosition();
    for (int32_t x = 2; x < 8; ++x) groundWord(x, 2, 1, belt(kRight, kBelt));
    a->items->step(1);
    EXPECT_NEAR(p->body->getPosition()->x, before->x, 1e-9);
    for (int32_t x = 2; x < 8; ++x) groundWord(x, 2, 1, belt(kRight));
    a->items->step(1);
    EXPECT_NEAR(p->body->getPosition()->x - before->x, 0.125, 1e-9);
    EXPECT_NEAR(p->body->getPosition()->y - before->y, -0.0625, 1e-9);
    EXPECT_NEAR(p->body->getPosition()->z, before->z, 1e-9);
}

// Up a slope that rises along the belt the item gains height as fast as it travels; a
// slope the other way lifts nothing; a wall in the way holds it.
TEST_F(BeltsTest, BeltsLiftOntoSlopesAndStopAtWalls) {
    rt::Ref<ItemParticle> p = settled(2.5, 2.74);
    a->setIndex(2, 3, 1, rampFront);
    groundWord(2, 2, 1, belt(kUp));
    const rt::Ref<physics::Vec3> before = p->body->getPosition();
    a->items->step(1);
    EXPECT_NEAR(p->body->getPosition()->z - before->z, 0.125, 1e-9);
    p->body->setPosition(before->x, before->y, before->z);
    a->setIndex(2, 3, 1, rampBack);
    a->items->step(1);
    EXPECT_NEAR(p->body->getPosition()->z, before->z, 1e-9);

    rt::Ref<ItemParticle> q = settled(9.5, 9.5);
    a->setIndex(10, 9, 1, cube);
    groundWord(9, 9, 1, belt(kRight));
    run(12);
    const double x = q->body->getPosition()->x;
    EXPECT_LT(x, 9.8);
    quonda::renderer::Point into(0.125, 0, 0), away(-0.125, 0, 0), along(0, 0.125, 0);
    EXPECT_TRUE(AreaItems::isStuck(q->body.get(), &into));
    EXPECT_FALSE(AreaItems::isStuck(q->body.get(), &away));
    EXPECT_FALSE(AreaItems::isStuck(q->body.get(), &along));
    a->items->step(1);
    EXPECT_NEAR(q->body->getPosition()->x, x, 1e-9);
}

// Items without a route leave a splitter by its direction and turn it half round as they
// leave, so the next one goes the other way.
TEST_F(BeltsTest, SplittersAlternateItemsWithoutRoutes) {
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    for (int32_t x = 6; x < 10; ++x) groundWord(x, 5, 1, belt(kRight));
    for (int32_t x = 1; x < 5; ++x) groundWord(x, 5, 1, belt(kLeft));
    rt::Ref<ItemParticle> first = drop(5.5, 5.5, 1.25);
    for (int i = 0; i < 40 && first->x < 6.6; ++i) run(1);
    EXPECT_GT(first->x, 6.6);
    EXPECT_EQ(dirAt(5, 5), kLeft);
    EXPECT_EQ(first->splitter_x, -1);
    rt::Ref<ItemParticle> second = drop(5.5, 5.5, 1.25);
    for (int i = 0; i < 40 && second->x > 4.4; ++i) run(1);
    EXPECT_LT(second->x, 4.4);
    EXPECT_EQ(dirAt(5, 5), kRight);
}

// The first splitter an item meets routes it to the destination of highest priority above
// 0, ties going to the first turn counter-clockwise; the splitter turns towards the route.
TEST_F(BeltsTest, SplittersRouteByPriorityThenTurn) {
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    groundWord(6, 5, 1, belt(kRight));
    groundWord(4, 5, 1, belt(kLeft));
    groundWord(5, 6, 1, belt(kUp));
    rt::Ref<Object> ahead = machine(7, 5, 1), behind = machine(3, 5, 2), side = machine(5, 7, 1);
    rt::Ref<ItemParticle> p = itemOn(5, 5, 1);
    run(1);
    ASSERT_NE(p->path, nullptr);
    EXPECT_TRUE(p->searchedPath);
    EXPECT_EQ(p->path->getRoot()->x, 3);
    EXPECT_EQ(dirAt(5, 5), kLeft);
    EXPECT_EQ(a->items->results_->length(), 0);

    // Equal priorities: up (a quarter turn counter-clockwise from right) beats straight on.
    behind->vars->set("getCollectPriority", rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1));
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    rt::Ref<ItemParticle> q = itemOn(5, 5, 2);
    run(1);
    ASSERT_NE(q->path, nullptr);
    EXPECT_EQ(q->path->getRoot()->y, 7);
    EXPECT_EQ(dirAt(5, 5), kUp);

    // Nothing above 0: no route, and none is searched for again.
    for (auto& m : {ahead, side})
        m->vars->set("getCollectPriority", rt::makeFunction([](rt::Args) { return rt::Dynamic(0); }, 1));
    rt::Ref<ItemParticle> r = itemOn(5, 5, 3);
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    run(1);
    EXPECT_EQ(r->path, nullptr);
    EXPECT_TRUE(r->searchedPath);
}

// Turn values of the first step of a route from a splitter pointing right.
TEST_F(BeltsTest, TurnValuesCountCounterClockwise) {
    auto route = [](int32_t dx, int32_t dy) {
        auto start = rt::make<Node3D>(5, 5, 1);
        auto first = rt::make<Node3D>(5 + dx, 5 + dy, 1, start);
        return rt::make<BeltResult>(nullptr, nullptr, rt::make<Node3D>(5 + 2 * dx, 5 + 2 * dy, 1, first));
    };
    struct Case {
        int32_t dx, dy, dir, value;
    } cases[] = {{0, 1, kRight, 1}, {-1, 0, kRight, 2}, {0, -1, kRight, 3}, {1, 0, kRight, 4}, {1, 0, kUp, 3}};
    for (const Case& c : cases) EXPECT_EQ(a->items->getDir(route(c.dx, c.dy).get(), c.dir), c.value) << c.dx << c.dy;
    EXPECT_EQ(a->items->getDir(rt::make<BeltResult>(nullptr, nullptr, rt::make<Node3D>(5, 5, 1)).get(), kRight), 100);
    EXPECT_TRUE(a->items->isBetter(route(0, 1).get(), route(1, 0).get(), kRight));
}

// A route is a chain a script may write: one whose parents loop back never ends the walks
// over it. The splitter's step finds no node of the loop at its tile and leaves the
// splitter as it was; asking such a chain for its root, or a result holding it for its
// turn, is a script error.
TEST_F(BeltsTest, ARouteLoopedByAScriptEndsItsWalks) {
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    groundWord(6, 5, 1, belt(kRight));
    rt::Ref<ItemParticle> p = itemOn(5, 5, 1);
    for (int length : {1, 2, 5}) {
        SCOPED_TRACE(length);
        // Nodes at y = 6, 7, ... leading round to the first; the head comes before the loop.
        std::vector<rt::Ref<Node3D>> loop;
        for (int i = 0; i < length; ++i) loop.push_back(rt::make<Node3D>(5, 6 + i, 1));
        for (int i = 0; i < length; ++i)
            rt::writeMember(rt::Dynamic(loop[size_t(i)]), "parent", rt::Dynamic(loop[size_t((i + 1) % length)]), false);
        auto head = rt::make<Node3D>(4, 5, 1, loop[0]);
        rt::writeMember(rt::Dynamic(p), "path", rt::Dynamic(head), false);
        run(1);
        EXPECT_EQ(dirAt(5, 5), kRight);
        EXPECT_EQ(head->getParent(5, 5, 1), nullptr);
        EXPECT_EQ(head->getParent(5, 5 + length, 1), loop[size_t(length - 1)]);
        EXPECT_THROW(head->getRoot(), rt::ScriptException);
        EXPECT_THROW(a->pathDestinationXYZ(head.get(), 5, 6, 1), rt::ScriptException);
        EXPECT_THROW(a->items->getDir(rt::make<BeltResult>(nullptr, nullptr, head).get(), kRight),
                     rt::ScriptException);
        p->path = nullptr;
        for (auto& n : loop) n->parent = nullptr;
    }
}

}  // namespace
}  // namespace world::testing
