#include "world/ground/WorldDetector.h"

#include <set>

#include "world/AreaFixture.h"
#include "physics/BoxGeometry.h"
#include "physics/CapsuleGeometry.h"
#include "physics/ConeGeometry.h"
#include "physics/Contact.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/CylinderGeometry.h"
#include "runtime/Reflect.h"

namespace world::testing {
namespace {

class GroundContactTest : public AreaTest {
protected:
    // The contact of a body with the ground shape, or null.
    static physics::Contact* groundContact(Area& a, physics::RigidBody* b) {
        for (int32_t i = 0; i < a.world->getNumContacts(); ++i) {
            physics::Contact* c = a.world->getContact(i);
            if (c->getBody1() == b || c->getBody2() == b) return c;
        }
        return nullptr;
    }
};

// Each ramp code's hull has the corners of the faces the mesher's shape table gives it.
TEST_F(GroundContactTest, CellShapesFollowTheMeshersShapeTable) {
    rt::make<Area>();  // builds the table
    const std::pair<int32_t, std::set<int32_t>> expected[] = {
        {69, {0, 1, 2, 3, 4, 6}},     {97, {0, 1, 2, 3, 6, 7}},     {73, {0, 1, 2, 3, 5, 7}},
        {81, {0, 1, 2, 3, 4, 5}},     {70, {0, 2, 4, 5, 6, 7}},     {98, {2, 3, 4, 5, 6, 7}},
        {74, {1, 3, 4, 5, 6, 7}},     {82, {0, 1, 4, 5, 6, 7}},     {37, {0, 1, 2, 3, 6}},
        {41, {0, 1, 2, 3, 7}},        {25, {0, 1, 2, 3, 5}},        {21, {0, 1, 2, 3, 4}},
        {22, {0, 4, 5, 6, 7}},        {42, {3, 4, 5, 6, 7}},        {26, {1, 4, 5, 6, 7}},
        {101, {0, 1, 2, 3, 4, 6, 7}}, {105, {0, 1, 2, 3, 5, 6, 7}}, {89, {0, 1, 2, 3, 4, 5, 7}},
        {85, {0, 1, 2, 3, 4, 5, 6}},  {86, {0, 1, 2, 4, 5, 6, 7}},  {102, {0, 2, 3, 4, 5, 6, 7}},
        {106, {1, 2, 3, 4, 5, 6, 7}}, {90, {0, 1, 3, 4, 5, 6, 7}},  {100, {0, 2, 3, 4, 6, 7}},
        {104, {1, 2, 3, 5, 6, 7}},    {88, {0, 1, 3, 4, 5, 7}},     {84, {0, 1, 2, 4, 5, 6}},
        {38, {2, 4, 5, 6, 7}},
    };
    const rt::IntMap& table = *WorldDetector::voxels();
    EXPECT_EQ(table.size(), 29u);
    auto* cubeShape = table.get(0).as<physics::BoxGeometry>();
    ASSERT_NE(cubeShape, nullptr);
    EXPECT_EQ(cubeShape->halfX, WorldDetector::DELTA);
    for (const auto& [code, corners] : expected) {
        SCOPED_TRACE(code);
        auto* hull = table.get(code).as<physics::ConvexHullGeometry>();
        ASSERT_NE(hull, nullptr);
        std::set<int32_t> found;
        const std::vector<double>& p = hull->points();
        for (size_t i = 0; i + 2 < p.size(); i += 3) {
            for (size_t k = 0; k < 3; ++k) EXPECT_EQ(std::abs(p[i + k]), WorldDetector::DELTA);
            found.insert(int32_t(p[i] > 0) | int32_t(p[i + 1] > 0) << 1 | int32_t(p[i + 2] > 0) << 2);
        }
        EXPECT_EQ(found, corners);
    }
    // A code without a shape is a cube.
    EXPECT_EQ(WorldDetector::shapeFor(3), cubeShape);
}

// A cube's contact is dropped when the face it touches lies against another full cube; a
// neighbour of air or a ramp keeps it. The kit's normal points from the second geometry to
// the first, so the two detectors read it the opposite way round.
TEST_F(GroundContactTest, ContactsOfFacesAgainstCubesAreDropped) {
    struct Case {
        int32_t neighbour;
        bool accepted;
    };
    for (bool swapped : {false, true}) {
        for (Case c : {Case{cube, false}, Case{air, true}, Case{ramp69, true}, Case{0, true}}) {
            SCOPED_TRACE(std::to_string(swapped) + " " + std::to_string(c.neighbour));
            auto a = rt::make<Area>();
            a->setIndex(1, 0, 0, cube);
            a->setIndex(0, 0, 0, c.neighbour);
            auto d = rt::make<WorldDetector>(a.get(), a->world->getCollisionMatrix(), swapped);
            // From the cube at (1, 0, 0) toward the other shape: -x.
            auto n = rt::make<physics::Vec3>(swapped ? -1 : 1, 0.05, 0);
            EXPECT_EQ(d->acceptResult(a.get(), rt::makeArray({1, 0, 0}).get(), n.get()), c.accepted);
            // A slanted normal tests the diagonal neighbour (0, 0, 1), which is air.
            n->set(swapped ? -0.7 : 0.7, 0, swapped ? 0.7 : -0.7);
            EXPECT_TRUE(d->acceptResult(a.get(), rt::makeArray({1, 0, 0}).get(), n.get()));
        }
    }
}

// A box resting across the seam of two floor cubes has one manifold per cube, both upright;
// one over four cubes has four, and when it moves over two, two.
TEST_F(GroundContactTest, EachTouchedCellHasItsOwnManifold) {
    auto a = areaWithFloor(2, 2, cube);
    auto box = bodyAt(1.0, 0.5, 1.45, shapeOf(rt::make<physics::BoxGeometry>(0.45, 0.4, 0.45)));
    a->world->addRigidBody(box);
    stepN(*a, 120);
    physics::Contact* c = groundContact(*a, box.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getNumManifolds(), 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_NEAR(std::abs(c->getManifold(i)->normal->z), 1, 1e-6);

    box->setPosition(1.0, 1.0, box->getPosition()->z);
    stepN(*a, 30);
    c = groundContact(*a, box.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getNumManifolds(), 4);
    box->setPosition(1.0, 0.5, box->getPosition()->z);
    stepN(*a, 30);
    c = groundContact(*a, box.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getNumManifolds(), 2);
}

// Removing a cell under a sleeping box wakes it. The box rested on two cells; the manifold
// that served the removed cell now serves the other one and keeps none of the removed cell's
// points, so the box, its weight over the hole, tips into it.
TEST_F(GroundContactTest, ARemovedCellWakesTheBoxAndTakesItsSupportAlong) {
    auto a = areaWithFloor(3, 1, cube);
    a->setIndex(0, 0, 0, 0);
    a->setIndex(0, 0, 1, 0);
    auto box = bodyAt(1.9, 0.5, 1.5, shapeOf(rt::make<physics::BoxGeometry>(0.5, 0.4, 0.5)));
    a->world->addRigidBody(box);
    stepN(*a, 600);
    ASSERT_TRUE(box->isSleeping());
    const double rest = box->getPosition()->z;
    EXPECT_NEAR(rest, 1.5001, 0.02);

    a->setIndex(1, 0, 0, 0);
    EXPECT_FALSE(box->isSleeping());
    stepN(*a, 240);
    EXPECT_LT(box->getPosition()->z, rest - 0.2);
}

// Water and cells of materials that do not block give no contacts: a box falls through both.
TEST_F(GroundContactTest, WaterAndNonBlockingCellsDoNotCollide) {
    auto a = rt::make<Area>();
    a->setIndex(0, 0, 3, air);
    setGroundWord(*a, 2, 0, 3, 7 << 13);
    auto overAir = bodyAt(0.5, 0.5, 5, shapeOf(rt::make<physics::BoxGeometry>(0.4, 0.4, 0.4)));
    auto overWater = bodyAt(2.5, 0.5, 5, shapeOf(rt::make<physics::BoxGeometry>(0.4, 0.4, 0.4)));
    a->world->addRigidBody(overAir);
    a->world->addRigidBody(overWater);
    stepN(*a, 120);
    EXPECT_LT(overAir->getPosition()->z, 2);
    EXPECT_LT(overWater->getPosition()->z, 2);
    EXPECT_EQ(a->world->getNumContacts(), 0);
}

// Bodies of every geometry come to rest on voxel ground and sleep, whether the ground is the
// first or the second shape of their contacts; a box on a ramp rests on its slope.
TEST_F(GroundContactTest, EveryGeometryRestsOnTheGroundInEitherOrder) {
    struct Case {
        const char* name;
        rt::Ref<physics::Geometry> geometry;
        double rest;  // height of the centre above the floor's top; < 0: only above the floor
    };
    auto hull = rt::make<physics::ConvexHullGeometry>();
    for (int32_t k = 0; k < 8; ++k) hull->addVertex(k & 1 ? 0.3 : -0.3, k & 2 ? 0.3 : -0.3, k & 4 ? 0.3 : -0.3);
    const Case cases[] = {
        {"sphere", rt::make<physics::SphereGeometry>(0.4), 0.4},
        {"box", rt::make<physics::BoxGeometry>(0.3, 0.3, 0.3), 0.3},
        // Round shapes have their axis along y and come to lie on their side.
        {"cylinder", rt::make<physics::CylinderGeometry>(0.4, 0.3), 0.4},
        {"cone", rt::make<physics::ConeGeometry>(0.4, 0.3), -1},
        {"capsule", rt::make<physics::CapsuleGeometry>(0.3, 0.2), 0.3},
        {"hull", hull, 0.3},
    };
    for (bool groundFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (groundFirst ? " ground first" : " ground second"));
            auto a = areaWithFloor(3, 3, cube);
            auto b = bodyAt(1.5, 1.5, 2.5, shapeOf(c.geometry));
            if (!groundFirst) a->world->removeRigidBody(a->body.get());
            a->world->addRigidBody(b);
            if (!groundFirst) a->world->addRigidBody(a->body);
            stepN(*a, 600);
            if (c.rest >= 0)
                EXPECT_NEAR(b->getPosition()->z, 1.0001 + c.rest, 0.02);
            else
                EXPECT_GT(b->getPosition()->z, 1.1);
            EXPECT_TRUE(b->isSleeping());
            physics::Contact* contact = groundContact(*a, b.get());
            ASSERT_NE(contact, nullptr);
            EXPECT_EQ(contact->getBody1() == a->body.get(), groundFirst);
        }
    }
    auto a = areaWithFloor(1, 1, ramp69);
    auto b = bodyAt(0.5, 0.5, 2.5, shapeOf(rt::make<physics::SphereGeometry>(0.1)));
    b->setAngularDamping(5);
    a->world->addRigidBody(b);
    stepN(*a, 90);
    // It landed on the slope, which drops toward +x, not on a cube's top, and rolled down.
    EXPECT_LT(b->getPosition()->z, 1.05);
    EXPECT_GT(b->getPosition()->x, 0.55);
}

}  // namespace
}  // namespace world::testing
