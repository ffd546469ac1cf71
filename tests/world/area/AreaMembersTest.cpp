/*
 * Exercises how an area takes in, gives up, moves and finds objects, each test building its own
 * area and objects with physics bodies. Membership is checked from both sides: the area's object
 * list and world, and the object's area and body. The placement tests then work on bounds given as
 * a minimum corner plus sizes, so expected positions follow from simple sums. Events and traces
 * gather in lists that the tests compare whole, which makes an extra or misplaced line fail as
 * well.
 */
#include "world/AreaDefinitionFixture.h"
#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/RigidBodyConfig.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/renderer/Point.h"
#include "runtime/ScriptException.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"

namespace world::testing {
namespace {

using quonda::common::Bounds3D_Float;
using quonda::renderer::Point;
class AreaMembersTest : public AreaDefinitionTest {
protected:
    // The shape reaches 0.25 from the centre on each axis, so the body is a cube of side 0.5
    // around (x, y, z). Its userData leads back from the body to the object.
    rt::Ref<BaseObject> objectWithBody(double x, double y, double z,
                                       int32_t type = physics::RigidBodyConfig::DYNAMIC) {
        rt::Ref<BaseObject> o = object();
        auto bc = rt::make<physics::RigidBodyConfig>();
        bc->type = type;
        bc->position->set(x, y, z);
        o->body = rt::make<physics::RigidBody>(bc);
        auto sc = rt::make<physics::ShapeConfig>();
        sc->geometry = rt::make<physics::BoxGeometry>(0.25, 0.25, 0.25);
        o->body->addShape(rt::make<physics::Shape>(sc));
        o->body->userData = rt::Dynamic(o);
        return o;
    }
};

std::vector<std::vector<double>> coords(const rt::Ref<rt::ArrayObj>& points) {
    std::vector<std::vector<double>> out;
    for (const rt::Dynamic& v : points->items) {
        auto* p = v.as<Point>();
        out.push_back({p->x, p->y, p->z, p->w});
    }
    return out;
}

TEST_F(AreaMembersTest, AddAndRemoveSendTheirEventsInOrder) {
    rt::Ref<Area> a = area();
    auto o = objectWithBody(1, 1, 1);
    o->addEventListener("added", recorder("object "));
    o->addEventListener("removed", recorder("object "));
    a->addEventListener("add_object", recorder("area "));
    a->addEventListener("rem_object", recorder("area "));
    a->add(o);
    a->add(o);  // a member already: nothing
    EXPECT_EQ(o->area, a);
    EXPECT_EQ(o->body->getWorld(), a->world.get());
    a->remove(o);
    a->remove(o);  // no longer a member: nothing
    // Removal mirrors adding: the object hears first on the way in and last on the way out. The
    // repeated add and remove would show here as extra lines.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"object added", "area add_object", "area rem_object", "object removed"}));
    EXPECT_EQ(o->area, nullptr);
    EXPECT_EQ(o->body->getWorld(), nullptr);
    EXPECT_TRUE(a->objects->items.empty());
}

TEST_F(AreaMembersTest, AddingToASecondAreaLeavesTheFirst) {
    rt::Ref<Area> a = area("a"), b = area("b");
    auto o = objectWithBody(1, 1, 1);
    a->add(o, false);
    // No remove is called on the first area: adding to the second must itself take the object out,
    // so that it is a member of one area at a time.
    b->add(o, false);
    EXPECT_TRUE(a->objects->items.empty());
    EXPECT_EQ(b->objects->items.size(), 1u);
    EXPECT_EQ(o->area, b);
}

TEST_F(AreaMembersTest, SpawnFailures) {
    rt::Ref<Area> a = area();
    // Drops whatever setting up the area traced, since the list is compared whole below.
    traces.clear();
    EXPECT_EQ(a->spawn("object", "", 0, 0, 0), nullptr);
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(a->spawn("object", "ghost", 0, 0, 0), nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{"No object found: ghost"});
    EXPECT_TRUE(GameFlags::error);
    // An area definition is no object definition.
    EXPECT_THROW(a->spawn("area", "a", 0, 0, 0), rt::ScriptException);
}

TEST_F(AreaMembersTest, VacateDeltasAreSortedStablyByLength) {
    auto a = rt::make<Bounds3D_Float>(0, 0, 0, 1, 1, 1);
    auto b = rt::make<Bounds3D_Float>(0.2, 0.2, 0.5, 0.6, 0.6, 1);
    // The deltas push the second box out of the first. In z the first spans 0 to 1 and the second
    // 0.5 to 1.5, so up takes 1 - 0.5 = 0.5 and down 0 - 1.5 = -1.5. The four sideways moves tie
    // at 0.8 and keep their order: y before x, negative before positive.
    const std::vector<std::vector<double>> want = {{0, 0, 0.5, 1},  {0, -0.8, 0, 1}, {0, 0.8, 0, 1},
                                                   {-0.8, 0, 0, 1}, {0.8, 0, 0, 1},  {0, 0, -1.5, 1}};
    const auto got = coords(Area::getVacateDeltas(a.get(), b.get()));
    // Must stop the test on a mismatch, as the loop indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-12) << i;
    // Equal lengths down and up: down first.
    auto c = rt::make<Bounds3D_Float>(0, 0, 0.5, 10, 10, 1);
    auto d = rt::make<Bounds3D_Float>(0, 0, 0, 10, 10, 2);
    EXPECT_LT(coords(Area::getVacateDeltas(c.get(), d.get()))[0][2], 0);
    // Both have length 1 in x, y and z; the differing w of 5 and 0 must not count.
    auto p = rt::make<Point>(1, 0, 0, 5), q = rt::make<Point>(0, 0, -1, 0);
    EXPECT_EQ(Area::sortPointLength(p.get(), q.get()), 0);
}

// A box ending exactly on a solid cell's face is free; 0.02 into it is not.
TEST_F(AreaMembersTest, RelocateTestsCellsWithASlack) {
    rt::Ref<Area> a = area();
    a->setIndex(3, 0, 0, cube);
    a->setIndex(5, 0, 0, ramp);  // ramps do not stop a move
    auto o = objectWithBody(1.5, 0.5, 0.5);
    a->add(o, false);
    auto box = rt::make<Bounds3D_Float>(1, 0, 0, 1, 1, 1);
    EXPECT_TRUE(a->relocate(box.get(), o, 1.0, 0, 0, rt::Dynamic(), false));
    // The given box decides, not the body's shape: the box would end at 3.02, inside the cube's
    // cell, while the smaller shape would end at 2.77.
    EXPECT_FALSE(a->relocate(box.get(), o, 1.02, 0, 0, rt::Dynamic(), true));
    EXPECT_DOUBLE_EQ(o->body->getPosition()->x, 1.5);  // move false left it, the failure too
    // Only the destination is tested: the box lands on 5 to 6, in the ramp's cell, although the
    // solid cell at 3 lies between.
    EXPECT_TRUE(a->relocate(box.get(), o, 4.0, 0, 0, rt::Dynamic(), true));
    EXPECT_DOUBLE_EQ(o->body->getPosition()->x, 5.5);
    EXPECT_DOUBLE_EQ(box->min_x, 1);  // the given box stays
}

TEST_F(AreaMembersTest, RelocateRefusesWorldBlocks) {
    rt::Ref<Area> a = area();
    a->addWorldBlock(3, 0, 0, 1, 1, 1);
    auto o = objectWithBody(1.5, 0.5, 0.5);
    a->add(o, false);
    auto box = rt::make<Bounds3D_Float>(1, 0, 0, 1, 1, 1);
    EXPECT_FALSE(a->relocate(box.get(), o, 2.0, 0, 0, rt::Dynamic(), false));
    // The target spans 0.5 to 1.5 in x and overlaps the object's own body, which starts at 1.25;
    // an object does not block itself.
    EXPECT_TRUE(a->relocate(box.get(), o, -0.5, 0, 0, rt::Dynamic(), false));
}

TEST_F(AreaMembersTest, CountsAndLookupsByDefinitionId) {
    rt::Ref<Area> a = area();
    auto atMin = objectWithBody(2, 0.5, 0.5), atMax = objectWithBody(4, 0.5, 0.5), other = objectWithBody(3, 0.5, 0.5);
    // Both objects share one info, so the id set next names them both.
    atMax->info = atMin->info;
    atMin->info->id = "crate";
    for (auto& o : {atMin, atMax, other}) a->add(o, false);
    auto box = rt::make<Bounds3D_Float>(2, 0, 0, 2, 1, 1);
    EXPECT_EQ(a->countById("crate"), 2);
    // Both shapes reach into the box, which spans 2 to 4 in x, yet one object counts: positions
    // are compared, and one of the two ends is exclusive.
    EXPECT_EQ(a->countById("crate", box.get()), 1);
    EXPECT_EQ(a->getById("crate"), atMin);
    EXPECT_EQ(a->getAllById("crate")->items.size(), 2u);
    EXPECT_EQ(a->getById("none"), nullptr);
}

TEST_F(AreaMembersTest, VacatePushesDynamicObjectsOutButNotStaticOnes) {
    rt::Ref<Area> a = area();
    auto moving = objectWithBody(4.5, 4.5, 4.5), fixed = objectWithBody(4.5, 4.5, 4.6, physics::RigidBodyConfig::STATIC);
    // Sharing the info leaves the body type as the difference that matters; the fixed body also
    // overlaps the cell, from 4.35 to 4.85 in z.
    rt::Ref<BaseObjectInfo> info = moving->info;
    info->block = 256;
    // Offsets from the body's position, matching the shape: -0.25 with size 0.5 ends at 0.25.
    info->aabb = rt::make<Bounds3D_Float>(-0.25, -0.25, -0.25, 0.5, 0.5, 0.5);
    fixed->info = info;
    a->add(moving, false);
    a->add(fixed, false);
    auto cell = rt::make<Bounds3D_Float>(4, 4, 4, 1, 1, 1);
    a->vacate(cell.get(), 256, false);
    // The shortest way out of the cell for a box centred in it: down by 0.75.
    EXPECT_NEAR(moving->body->getPosition()->z, 3.75, 0.06);
    EXPECT_NEAR(moving->body->getPosition()->x, 4.5, 1e-9);
    EXPECT_NEAR(fixed->body->getPosition()->z, 4.6, 1e-9);
    // The caller's bounds must come back unchanged.
    EXPECT_DOUBLE_EQ(cell->min_x, 4);
}

}  // namespace
}  // namespace world::testing
