/*
 * Checks the area's helpers one by one: tile keys, tile and path tests, calls by name from
 * scripts, collision blocks, model lists, ground frames and rays. The static helpers are called
 * directly on plain numbers, boxes and nodes, while the rest work on a small area from the
 * fixture, whose recorded traces one test clears before reading. The last test takes an area
 * through its whole life and compares the count of live objects, so there the order of steps
 * matters.
 */
#include "world/AreaDefinitionFixture.h"
#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Node3D.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/Collector.h"
#include "runtime/RefObj.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/GroundInfo.h"

namespace world::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::common::Node3D;
using AreaUtilitiesTest = AreaDefinitionTest;

TEST_F(AreaUtilitiesTest, TileKeys) {
    struct Case {
        int32_t x, y, z, key;
    };
    // Each coordinate is shifted by 512 into ten bits of the key. For 0, 0, 0 that gives 512 * (1
    // + 1024 + 1048576) = 537395712, and 511 three times fills all thirty bits.
    const Case cases[] = {{0, 0, 0, 537395712}, {-512, -512, -512, 0}, {511, 511, 511, 1073741823}, {5, -7, 100, 0}};
    for (const Case& c : cases) {
        // A listed key of 0 leaves the expected value to getIdx, so such rows check the way back
        // to x, y and z.
        const int32_t key = c.key ? c.key : Area::getIdx(c.x, c.y, c.z);
        EXPECT_EQ(Area::getIdx(c.x, c.y, c.z), key);
        EXPECT_EQ(Area::getIdxX(key), c.x);
        EXPECT_EQ(Area::getIdxY(key), c.y);
        EXPECT_EQ(Area::getIdxZ(key), c.z);
    }
    // x sits in the top bits and keeps the key's sign: -1 shifted down is still -1, less 512 is
    // -513.
    EXPECT_EQ(Area::getIdxX(-1), -513);
    EXPECT_NE(Area::getIdxX(Area::getIdx(600, 0, 0)), 600);  // outside the range keys alias
    (void)Area::getIdx(INT32_MAX, INT32_MIN, INT32_MAX);     // wraps, no overflow
}

TEST_F(AreaUtilitiesTest, TileAndNumberTests) {
    auto box = rt::make<Bounds3D_Float>(0.4, 0, 50, 0.6, 1, 1);  // high above, ignored height
    EXPECT_TRUE(Area::blocksTile(box.get(), 0, 0, 0));
    // The same box, 0.2 wide in x, no longer blocks once the optional last argument is 0.3.
    EXPECT_FALSE(Area::blocksTile(box.get(), 0, 0, 0, 0.3));
    auto half = rt::make<Bounds3D_Float>(0.5, 0, 0, 0.5, 1, 1);
    EXPECT_FALSE(Area::blocksTile(half.get(), 0, 0, 0));

    // Gaps of 0.05, 0.45 and 0.55 count as equal and 0.65 does not, so 2.45 matches both 2 and 3.
    EXPECT_TRUE(Area::eq(2, 1.95));
    EXPECT_TRUE(Area::eq(2, 2.45));
    EXPECT_FALSE(Area::eq(2, 2.65));
    EXPECT_TRUE(Area::eq(3, 2.45));

    auto a = rt::make<Node3D>(1, 0, 0, nullptr, 2), b = rt::make<Node3D>(0, 1, 0, nullptr, 2);
    EXPECT_FALSE(Area::toPoint(0, 0, 0, a.get(), b.get()));
    EXPECT_FALSE(Area::toPoint(0, 0, 0, b.get(), a.get()));
    EXPECT_TRUE(Area::toPoint(1, 0, 0, a.get(), b.get()));

    // The answer is a number, not a yes or no: read as a truth value, the cube's 0 would be false
    // and the -1 true.
    EXPECT_EQ(Area::isBlocking_(rt::Dynamic(Materials::get_materials()->get(0))), -1);
    EXPECT_EQ(Area::isBlocking_(rt::Dynamic(Materials::get_materials()->get(cube))), 0);
    EXPECT_EQ(Area::isBlocking_(rt::Dynamic(Materials::get_materials()->get(ramp))), 69);

    auto child = rt::make<Node3D>(5, 5, 5, rt::make<Node3D>(1, 2, 3), 1);
    EXPECT_FALSE(Area::pathDestination(child.get(), rt::makeArray()));
    // The match is by coordinates and goes through the parent node at 1, 2, 3, not the child's own
    // 5, 5, 5; the listed node is a different object.
    EXPECT_TRUE(Area::pathDestination(child.get(), rt::makeArray({rt::Dynamic(rt::make<Node3D>(1, 2, 3))})));
    EXPECT_TRUE(Area::pathDestinationXYZ(child.get(), 1, 2, 3));
}

TEST_F(AreaUtilitiesTest, StaticsByName) {
    const rt::Dynamic cls = classValue("world.Area");
    const rt::Dynamic none[] = {rt::Dynamic()};
    EXPECT_TRUE(rt::callMethod(cls, "makeRevoluteJoint", none).isNull());
    rt::Ref<BaseObject> o = object();
    EXPECT_FALSE(Area::allowsRequestItem(o));
    const rt::Dynamic args[] = {rt::Dynamic(o)};
    EXPECT_FALSE(rt::toBool(rt::callMethod(cls, "noObjects", args)));
    EXPECT_TRUE(rt::toBool(rt::callMethod(cls, "allObjects", args)));
    EXPECT_TRUE(read(cls, "tmp").as<Bounds3D_Float>() != nullptr);
    // The constants stay out of reach.
    EXPECT_FALSE(rt::hasMember(cls, "FLOOD_SPEED"));
}

TEST_F(AreaUtilitiesTest, WorldBlocksAndModelLists) {
    rt::Ref<Area> a = area();
    rt::Ref<physics::Shape> s = a->addWorldBlock(0, 0, 0, 1, 1, 2);
    // The area's body already has one shape, so the new block is the second, at index 1.
    EXPECT_EQ(a->body->getNumShapes(), 2);
    EXPECT_EQ(a->body->getShape(1), s.get());
    EXPECT_EQ(s->getCollisionGroup(), 256);
    EXPECT_EQ(s->getCollisionMask(), -1);
    auto* g = dynamic_cast<physics::BoxGeometry*>(s->getGeometry());
    ASSERT_NE(g, nullptr);
    // A height of 2 gives a half height of 1, and the block adds 0.01 to it.
    EXPECT_NEAR(g->halfZ, 1.01, 1e-12);
    // Types without a list of their own, negative ones included, fall back to models.
    for (int32_t t : {0, 4, -1}) EXPECT_EQ(a->getModelArray(t), a->models);
    EXPECT_EQ(a->getModelArray(3), a->water_block);
    const rt::Dynamic plain(rt::makeArray());  // stands for a model without animation
    a->addModel(1, plain);
    EXPECT_EQ(a->transparent->items.size(), 1u);
    EXPECT_TRUE(a->animated->items.empty());
    a->removeModel(1, plain);
    EXPECT_TRUE(a->transparent->items.empty());
}

TEST_F(AreaUtilitiesTest, ParticlesOfNoDefinitionAddNothing) {
    rt::Ref<Area> a = area();
    traces.clear();
    EXPECT_TRUE(a->addParticles("", 1, 2, 3).isNull());
    EXPECT_TRUE(traces.empty());
    EXPECT_TRUE(a->addParticles("smoke", 1, 2, 3).isNull());
    EXPECT_EQ(traces, std::vector<std::string>{"No Particles found: smoke"});
    EXPECT_TRUE(a->particles->items.empty());
    auto never = rt::makeArray();
    a->removeBillboard(rt::Dynamic(never));  // never added: nothing
    EXPECT_TRUE(a->relative_billboards->items.empty());
}

TEST_F(AreaUtilitiesTest, GroundFramesFollowTheCounter) {
    rt::Ref<Area> a = area();
    auto ground = define<GroundInfo>(R"(<ground id="g" fps="1"/>)");
    ground->textures = rt::makeArray({rt::Dynamic(int32_t(10)), rt::Dynamic(int32_t(11)), rt::Dynamic(int32_t(12))});
    a->info->groundInfo = ground;
    a->groundCt = 7;
    // The counter runs past the end of the list and wraps: 7 % 3 = 1, the second texture.
    EXPECT_EQ(a->getGroundTexture().asInt(), 11);
}

// A horizontal ray at an integer height into a wall of cubes stops at the wall.
TEST_F(AreaUtilitiesTest, AHorizontalRayAtAnIntegerHeightHitsAWall) {
    rt::Ref<Area> a = area();
    for (int32_t z = 0; z < 8; ++z)
        for (int32_t y = 0; y < 8; ++y) a->setIndex(8, y, z, cube);
    const double f = a->raytraceXYZ(true, rt::Dynamic(), 2.5, 4.5, 4.0, 12.5, 4.5, 4.0);
    // The result is the fraction of the ray travelled: the wall's face at x = 8 is 5.5 along a ray
    // of length 10.
    EXPECT_NEAR(f, 0.55, 1e-3);  // not 1: the wall stops it
}

// Build, update and destroy areas with objects: every object made is reclaimed.
TEST_F(AreaUtilitiesTest, TheLiveObjectCountReturns) {
    object();  // the shared object element, made once
    // Garbage left by earlier tests must go before the first reading. The final comparison is
    // exact, so reclaiming it later would make the count come out too low.
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    {
        rt::Ref<Area> a = area("live", 1, 1, 1, R"(<timer id="t" seconds="0.1">1</timer>)");
        for (int i = 0; i < 3; ++i) {
            a->add(object(), false);
        }
        a->setIndex(1, 1, 1, cube);
        a->getMask();
        a->init();
        for (int i = 0; i < 5; ++i)
            a->update(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0)));
        a->destroy();
    }
    BaseInfo::reset();
    // Objects that refer to each other in a ring outlive their last outside reference, so the
    // second reading also has to wait for a collection.
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace world::testing
