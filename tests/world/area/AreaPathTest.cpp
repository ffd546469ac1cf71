#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "physics/Aabb.h"
#include "physics/Vec3.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/Node3D.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "world/area/AreaWalk.h"
#include "world/area/PathObjects.h"
#include "world/area/WalkFixture.h"

namespace world::testing {
namespace {

using quonda::common::Node3D;

// The tiles of a path from its start to the node given.
std::string tiles(Node3D* n) {
    std::string out;
    for (; n; n = n->parent.get())
        out = "(" + std::to_string(n->x) + "," + std::to_string(n->y) + "," + std::to_string(n->z) + ")" + out;
    return out;
}

// The goal is the tile holding the target point; within 0.1 of a border either tile counts;
// start and goal in one tile answer at once; equal paths follow the neighbour order.
TEST_F(WalkTest, PathsEndInTheGoalTile) {
    rt::Ref<Node3D> same = a->pathfind(2.5, 2.5, 1, 2.5, 2.5, 1.9);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->depth, 0);
    EXPECT_EQ(same->parent, nullptr);

    rt::Ref<Node3D> p = a->pathfind(1.5, 1.5, 1, 4.5, 1.5, 1.7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tiles(p.get()), "(1,1,1)(2,1,1)(3,1,1)(4,1,1)");
    EXPECT_EQ(p->depth, 3);
    // A target 0.05 past the border of x = 5 takes tile 4 as well.
    EXPECT_EQ(a->pathfind(1.5, 1.5, 1, 5.05, 1.5, 1)->x, 4);
    EXPECT_EQ(a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1)->x, 5);
    // x first, then y.
    EXPECT_EQ(tiles(a->pathfind(1.5, 1.5, 1, 2.5, 2.5, 1).get()), "(1,1,1)(2,1,1)(2,2,1)");
}

// Climbing: onto a full block the head needs two free cells above the walker, onto an odd
// ramp one; a ladder lets the search go straight up; without one, no vertical step.
TEST_F(WalkTest, StepsUpNeedHeadRoomAndLaddersGoStraightUp) {
    auto from = rt::make<Node3D>(2, 1, 1);
    auto climb = [&] { return a->stepNode(3, 1, 1, from.get(), 0, nullptr); };
    a->setIndex(3, 1, 1, cube);
    ASSERT_NE(climb(), nullptr);
    EXPECT_EQ(climb()->z, 2);
    EXPECT_EQ(climb()->depth, 1);
    a->setIndex(2, 1, 3, cube);  // a ceiling two cells above the walker's feet
    EXPECT_EQ(climb(), nullptr);
    a->setIndex(3, 1, 1, ramp);  // an odd ramp needs one cell only
    EXPECT_NE(climb(), nullptr);
    a->setIndex(2, 1, 2, cube);
    EXPECT_EQ(climb(), nullptr);

    // A shaft walled in on all sides with a ladder face in it: up only by the ladder.
    for (int32_t z = 1; z <= 6; ++z)
        for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}}) a->setIndex(x, y, z, cube);
    EXPECT_EQ(a->pathfind(10.5, 10.5, 1, 10.5, 10.5, 5), nullptr);
    for (int32_t z = 1; z <= 6; ++z) groundWord(9, 10, z, 0x200);  // the wall's right face
    rt::Ref<Node3D> up = a->pathfind(10.5, 10.5, 1, 10.5, 10.5, 5);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(tiles(up.get()), "(10,10,1)(10,10,2)(10,10,3)(10,10,4)(10,10,5)");
}

// With mask 0 objects are not consulted at all; with a mask they block, their hooks decide,
// and a teleport hook hands back the node to use, where anything but a node refuses.
TEST_F(WalkTest, ObjectsAndTheirHooksShapeTheSteps) {
    rt::Ref<BaseObject> wall = boxObject(3, 0, 1, 4, 16, 3, 0, 2);
    int hookCalls = 0;
    rt::Dynamic answer;
    setHook(*wall, "pathTeleport",
            rt::makeFunction(
                [&](rt::Args) {
                    ++hookCalls;
                    return answer;
                },
                6));
    EXPECT_NE(a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 0), nullptr);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 2), nullptr);  // null: the box decides
    EXPECT_GT(hookCalls, 0);

    answer = rt::Dynamic(7);  // not a node: the step is refused
    EXPECT_EQ(a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 2), nullptr);
    answer = rt::Dynamic(rt::make<Node3D>(4, 1, 1));  // a teleport past the wall
    answer.as<Node3D>()->depth = 1;
    rt::Ref<Node3D> through = a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 2);
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(through->x, 5);
}

// A search meets the objects where they are when it asks: a crate moved between two
// searches, and one that another object's hook moves while the search runs.
TEST_F(WalkTest, SearchesMeetObjectsWhereTheyAreNow) {
    // Straight from (1, 1) to (5, 1) is 4 steps; round a crate on (3, 1) or (4, 1), 6.
    rt::Ref<BaseObject> crate = boxObject(3.05, 1.05, 1, 3.95, 1.95, 1.9, 0, 2);
    auto steps = [&] {
        rt::Ref<Node3D> p = a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 2);
        return p ? p->depth : -1.0;
    };
    EXPECT_EQ(steps(), 6);
    crate->body->setPosition(12.5, 12.5, 1.45);
    EXPECT_EQ(steps(), 4);
    crate->body->setPosition(3.5, 1.5, 1.45);
    EXPECT_EQ(steps(), 6);

    // A gate on (2, 1) that lets walkers through; asked about the first step, its hook puts
    // the crate on (4, 1), which the rest of that search goes round.
    crate->body->setPosition(12.5, 12.5, 1.45);
    rt::Ref<BaseObject> gate = boxObject(2.05, 1.05, 1, 2.95, 1.95, 1.9, 0, 2);
    setHook(*gate, "canEnter",
            rt::makeFunction(
                [&](rt::Args) {
                    crate->body->setPosition(4.5, 1.5, 1.45);
                    return rt::Dynamic(true);
                },
                2));
    rt::Ref<Node3D> p = a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->depth, 6);
    EXPECT_EQ(tiles(p.get()).find("(4,1,1)"), std::string::npos);
}

// A hook may start searches of its own while a search runs (here on its first call): each
// keeps its own closed tiles, so neither the inner searches nor the outer one lose or share
// a tile.
TEST_F(WalkTest, SearchesStartedByHooksKeepTheirOwnTiles) {
    rt::Ref<BaseObject> gate = boxObject(2.05, 1.05, 1, 2.95, 1.95, 1.9, 0, 2);
    std::vector<double> inner;
    setHook(*gate, "canEnter",
            rt::makeFunction(
                [&](rt::Args) {
                    if (!inner.empty()) return rt::Dynamic(true);
                    // One search away from the outer one's way, then one along it, backwards.
                    rt::Ref<Node3D> across = a->pathfind(1.5, 1.5, 1, 1.5, 9.5, 1, 0);
                    rt::Ref<Node3D> back = a->pathfind(5.5, 1.5, 1, 1.5, 1.5, 1, 0);
                    inner.push_back(across ? across->depth : -1);
                    inner.push_back(back ? back->depth : -1);
                    return rt::Dynamic(true);
                },
                2));
    rt::Ref<Node3D> p = a->pathfind(1.5, 1.5, 1, 5.5, 1.5, 1, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tiles(p.get()), "(1,1,1)(2,1,1)(3,1,1)(4,1,1)(5,1,1)");
    EXPECT_EQ(inner, (std::vector<double>{8, 4}));
}

// Where the filed shapes answer that a walker column meets nothing, the world's own query
// over that column finds no object: boxes across the borders of the blocks (and below 0),
// some with a side moved onto a whole cell, where a column only touches them.
TEST_F(WalkTest, FiledObjectsCoverEveryColumnTheWorldQueryMeets) {
    std::mt19937 random(5);
    auto unit = [&] { return double(random() % 1000) / 1000; };
    for (int i = 0; i < 40; ++i) {
        const double x = -36 + 72 * unit(), y = -36 + 72 * unit(), z = -2 + 4 * unit();
        rt::Ref<BaseObject> o = boxObject(x, y, z, x + 0.1 + 2 * unit(), y + 0.1 + 2 * unit(), z + 0.1 + unit(), 0, 2);
        if (i % 2 == 0) continue;
        auto box = rt::make<physics::Aabb>();
        o->body->getShape(0)->getAabb(box.get());
        rt::Ref<physics::Vec3> at = o->body->getPosition();
        const double side = i % 4 == 1 ? box->maxX : box->minY;
        const double shift = std::round(side) - side;
        o->body->setPosition(at->x + (i % 4 == 1 ? shift : 0), at->y + (i % 4 == 1 ? 0 : shift), at->z);
    }
    PathObjects filed;
    int met = 0, passed = 0;
    for (int32_t z = -4; z <= 3; ++z)
        for (int32_t y = -40; y <= 40; ++y)
            for (int32_t x = -40; x <= 40; ++x) {
                const bool found =
                    a->getObjects(rt::Dynamic(), walk::walkerBox(x, y, z), 0, rt::Dynamic())->length() > 0;
                const bool mayMeet = filed.mayMeet(*a->world, x, y, z);
                if (found) ++met;
                if (!mayMeet) ++passed;
                if (found && !mayMeet) ADD_FAILURE() << "column " << x << "," << y << "," << z;
            }
    EXPECT_GT(met, 200);
    EXPECT_GT(passed, 81 * 81 * 8 * 3 / 4);  // most columns need no query
}

// The excluded tile is never entered, not even as the goal; start tiles are not tested.
TEST_F(WalkTest, TheExcludedTileIsNeverEntered) {
    auto excluded = rt::make<Node3D>(3, 1, 1);
    EXPECT_EQ(a->pathfind(1.5, 1.5, 1, 3.5, 1.5, 1, 0, excluded), nullptr);
    rt::Ref<Node3D> around = a->pathfind(1.5, 1.5, 1, 4.5, 1.5, 1, 0, excluded);
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(around->depth, 5);
    EXPECT_NE(a->pathfind(3.5, 1.5, 1, 4.5, 1.5, 1, 0, excluded), nullptr);
    // A target beyond 150 steps is given up.
    auto big = rt::make<Area>(areaInfo("big", 4, 4, 1));
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) big->setIndex(x, y, 0, cube);
    EXPECT_NE(big->pathfind(0.5, 0.5, 1, 63.5, 63.5, 1), nullptr);  // 126 steps
    for (int32_t y = 0; y < 63; ++y) big->setIndex(32, y, 1, cube), big->setIndex(32, y, 2, cube);
    EXPECT_EQ(big->pathfind(0.5, 0.5, 1, 63.5, 0.5, 1), nullptr);  // 63 + 2 x 62 steps around
}

// The nearest tile the test accepts, breadth-first; maxDepth 0 tests the start tiles only.
TEST_F(WalkTest, FindClosestTakesTheNearestAcceptedTile) {
    std::vector<std::string> tested;
    rt::Dynamic test = rt::makeFunction(
        [&](rt::Args t) {
            const int32_t x = rt::toInt(t[0]), y = rt::toInt(t[1]);
            tested.push_back(std::to_string(x) + "," + std::to_string(y));
            return x == 6 && y == 2 ? rt::Dynamic(rt::String("here")) : rt::Dynamic();
        },
        3);
    rt::Dynamic found = a->findClosest(2.5, 2.5, 1, test, 0, nullptr);
    ASSERT_TRUE(found.isObject());
    EXPECT_EQ(rt::toText(rt::readMember(found, "object", true)).str(), "here");
    EXPECT_EQ(rt::readMember(found, "path", true).as<Node3D>()->depth, 4);
    EXPECT_EQ(tested.front(), "2,2");

    tested.clear();
    EXPECT_TRUE(a->findClosest(2.05, 2.5, 1, test, 0, nullptr, 0).isNull());
    EXPECT_EQ(tested, (std::vector<std::string>{"1,2", "2,2"}));  // both start tiles, nothing more

    // A test whose script gives the area a new search queue ends nothing in use.
    const rt::Dynamic area(a);
    rt::Dynamic swapping = rt::makeFunction(
        [&](rt::Args t) {
            rt::writeMember(area, "cache_queue", rt::Dynamic(rt::make<quonda::common::Dequeue>()), true);
            return rt::call(test, t);
        },
        3);
    tested.clear();
    found = a->findClosest(2.5, 2.5, 1, swapping, 0, nullptr);
    EXPECT_EQ(rt::readMember(found, "path", true).as<Node3D>()->depth, 4);
}

}  // namespace
}  // namespace world::testing
