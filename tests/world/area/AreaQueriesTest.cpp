#include "physics/BoxGeometry.h"
#include "physics/Mat3.h"
#include "physics/Transform.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "world/area/AABBCallback.h"
#include "world/AreaFixture.h"
#include "world/area/RaytraceCallback.h"

namespace world::testing {
namespace {

class AreaPointQueryTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        area = areaWithFloor(8, 8, cube);
    }
    // A static box object of half size h centred on (x, y, z).
    rt::Ref<BaseObject> boxAt(double x, double y, double z, double h = 0.3) {
        auto o = rt::make<BaseObject>();
        o->body = bodyAt(x, y, z, shapeOf(rt::make<physics::BoxGeometry>(h, h, h)), physics::RigidBodyConfig::STATIC);
        o->body->userData = rt::Dynamic(o);
        area->world->addRigidBody(o->body);
        return o;
    }
    static rt::Dynamic answer(bool v) {
        return rt::makeFunction([v](rt::Args) { return rt::Dynamic(v); }, 1);
    }
    rt::Ref<Area> area;
};

// A point query takes the body's position, not its box: strictly inside the radius only,
// after the filter.
TEST_F(AreaPointQueryTest, PointQueriesMeasureFromTheBodyStrictlyInsideTheRadius) {
    auto o = boxAt(3.5, 3.5, 2.5);
    EXPECT_EQ(area->getAtPos(3.5, 3.5, 2.3).get(), o.get());
    EXPECT_EQ(area->getAtPos(3.5, 3.5, 2.25), nullptr);  // exactly 0.25 away
    EXPECT_EQ(area->getAtPos(3.5, 3.5, 2.3, answer(false)), nullptr);
    EXPECT_EQ(area->getAtPos(3.5, 3.5, 2.0, rt::Dynamic(), 0.6).get(), o.get());
    EXPECT_EQ(area->getAtPos(6.5, 6.5, 2.5), nullptr);  // nothing there
}

// The tile queries shrink the cell by default: an object that only touches a face is out,
// a margin of 0 takes it in.
TEST_F(AreaPointQueryTest, TileQueriesLeaveOutObjectsTouchingAFace) {
    auto inside = boxAt(2.5, 2.5, 1.5, 0.3);
    auto touching = boxAt(4, 2.5, 1.5, 0.5);  // its face lies on the cell's x = 3.5 ... 4 side
    EXPECT_EQ(area->getFirstInTile(2, 2, 1, rt::Dynamic()).get(), inside.get());
    rt::Ref<rt::ArrayObj> all = area->getAllInTile(4, 2, 1, rt::Dynamic());
    ASSERT_EQ(all->length(), 1);
    EXPECT_EQ(all->get(0).asObject(), touching.get());
    // The cell (2, 2, 1) ends at x = 3 and the touching box starts at 3.5; cell (3, 2, 1) ends
    // at x = 4, the box's centre: it overlaps.
    EXPECT_EQ(area->getAllInTile(3, 2, 1, rt::Dynamic())->length(), 1);
    EXPECT_EQ(area->getFirstInTile(6, 6, 1, rt::Dynamic()), nullptr);
    auto edge = boxAt(6.5, 6.5, 2.5, 0.5);  // fills cell (6, 6, 2), touches (6, 6, 1) from above
    EXPECT_EQ(area->getFirstInTile(6, 6, 1, rt::Dynamic()), nullptr);
    EXPECT_EQ(area->getFirstInTile(6, 6, 1, rt::Dynamic(), 0).get(), edge.get());
    // The tile queries share one list with getObjects.
    EXPECT_EQ(area->getAllInTile(6, 6, 2, rt::Dynamic()).get(), area->aabbCallback->objects.get());
}

// A camera or eye ray answers the distance to the hit and the full length on a miss; water
// counts as solid only during a ray that asks for it.
TEST_F(AreaPointQueryTest, CameraAndEyeRaysAnswerDistances) {
    auto camera = rt::make<quonda::renderer::Camera>();
    camera->x = 2.5, camera->y = 2.5, camera->z = 6;
    // Axes v = +x and w = +y look straight down.
    camera->rotation->v->set(1, 0, 0, 1);
    camera->rotation->w->set(0, 1, 0, 1);
    rt::Ref<quonda::renderer::Point> dir = camera->rotation->getDir();
    ASSERT_NEAR(dir->z, -1, 1e-9);
    EXPECT_NEAR(area->raytraceCamera(true, rt::Dynamic(), camera.get(), 10), 5, 1e-3);
    EXPECT_DOUBLE_EQ(area->raytraceCamera(true, rt::Dynamic(), camera.get(), 3), 3);  // ends above the floor

    // Water two cells above the floor stops only a ray that includes water.
    setGroundWord(*area, 2, 2, 3, 0x2000 * 7);
    EXPECT_NEAR(area->raytraceCamera(true, rt::Dynamic(), camera.get(), 10), 5, 1e-3);
    EXPECT_LT(area->raytraceCamera(true, rt::Dynamic(), camera.get(), 10, -1, true), 3.01);
    EXPECT_FALSE(area->incWater_);

    // The eye looks along its -Y axis, turned by the eye's rotation: a quarter turn about x
    // points it straight down.
    auto o = boxAt(5.5, 5.5, 3);
    EXPECT_DOUBLE_EQ(area->raytraceObject(true, rt::Dynamic(), o.get(), 2), 2);  // level, into the open
    o->eye_ = rt::make<physics::Transform>();
    physics::Mat3& e = *o->eye_->rotation;
    e.e11 = 0, e.e12 = -1, e.e21 = 1, e.e22 = 0;
    EXPECT_NEAR(area->raytraceObject(true, rt::Dynamic(), o.get(), 5), 2, 1e-3);
    EXPECT_EQ(area->raytraceCallback->object, nullptr);  // no filter: the object itself is no hit
}

// The area's queries by name, with their optional arguments; without game screens a sound
// is out of earshot.
TEST_F(AreaPointQueryTest, QueriesByNameTakeTheirDefaults) {
    auto o = boxAt(3.5, 3.5, 2.5);
    const rt::Dynamic a(area);
    const rt::Dynamic pos[] = {rt::Dynamic(3.5), rt::Dynamic(3.5), rt::Dynamic(2.4)};
    EXPECT_EQ(rt::callMethod(a, "getAtPos", rt::Args(pos)).asObject(), o.get());
    const rt::Dynamic tile[] = {rt::Dynamic(3), rt::Dynamic(3), rt::Dynamic(2), rt::Dynamic()};
    EXPECT_EQ(rt::callMethod(a, "getFirstInTile", rt::Args(tile)).asObject(), o.get());
    auto box = rt::make<quonda::common::Bounds3D_Float>(3, 3, 2, 1, 1, 1);
    const rt::Dynamic query[] = {rt::Dynamic(), rt::Dynamic(box)};
    EXPECT_EQ(rt::callMethod(a, "getObjects", rt::Args(query)).as<rt::ArrayObj>()->length(), 1);
    // A bound method value of the area answers the same.
    const rt::Dynamic bound = rt::readMember(a, "getAtPos", true);
    EXPECT_EQ(rt::call(bound, rt::Args(pos)).asObject(), o.get());
    EXPECT_DOUBLE_EQ(area->getSoundDistance(1, 2, 3), 999999.9);
}

}  // namespace
}  // namespace world::testing
