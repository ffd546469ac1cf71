#include "world/area/AABBCallback.h"

#include "world/AreaFixture.h"
#include "physics/BoxGeometry.h"
#include "quonda/common/Bounds3D.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "world/area/ItemCallback.h"
#include "world/items/ItemParticle.h"
#include "world/area/RaytraceCallback.h"

namespace world::testing {
namespace {

using quonda::common::Bounds3D_Float;

class AreaQueryTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        area = areaWithFloor(8, 8, cube);
    }
    // A static object of its own; two box shapes side by side when twoShapes.
    rt::Ref<BaseObject> objectAt(double x, double y, double z, int32_t mask = -1, bool twoShapes = false) {
        auto o = rt::make<BaseObject>();
        o->body = bodyAt(x, y, z, shapeOf(rt::make<physics::BoxGeometry>(0.3, 0.3, 0.3), 1, mask),
                         physics::RigidBodyConfig::STATIC);
        if (twoShapes) {
            auto second = shapeOf(rt::make<physics::BoxGeometry>(0.3, 0.3, 0.3), 1, mask);
            second->position->set(0.6, 0, 0);
            o->body->addShape(rt::make<physics::Shape>(second));
        }
        o->body->userData = rt::Dynamic(o);
        area->world->addRigidBody(o->body);
        return o;
    }
    rt::Ref<ItemParticle> itemAt(double x, double y, double z) {
        auto i = rt::make<ItemParticle>();
        auto s = shapeOf(rt::make<physics::SphereGeometry>(0.2), 4, -5);
        i->body = bodyAt(x, y, z, s, physics::RigidBodyConfig::STATIC);
        i->body->getShape(0)->userData = rt::Dynamic(i);
        area->world->addRigidBody(i->body);
        return i;
    }
    // A block that a script adds to the ground body (group 256, the area as user data).
    void worldBlockAt(double x, double y, double z) {
        auto s = shapeOf(rt::make<physics::BoxGeometry>(0.51, 0.51, 0.51), Area::GROUND_GROUP, -1);
        s->position->set(x, y, z);
        auto shape = rt::make<physics::Shape>(s);
        shape->userData = rt::Dynamic(area);
        area->body->addShape(shape);
    }
    static rt::Dynamic answer(rt::Dynamic v) {
        return rt::makeFunction([v](rt::Args) { return v; }, 1);
    }
    static rt::Ref<Bounds3D_Float> boxAt(double x, double y, double z, double size) {
        return rt::make<Bounds3D_Float>(x, y, z, size, size, size);
    }

    rt::Ref<Area> area;
};

// A box query reports each object once however many of its shapes overlap; the voxel ground
// is no world block, a block a script added is; the next query empties the same list.
TEST_F(AreaQueryTest, BoxQueriesCollectEachObjectOnceAndSpotWorldBlocks) {
    auto o = objectAt(2.5, 2.5, 1.5, -1, true);
    rt::Ref<rt::ArrayObj> found = area->getObjects(rt::Dynamic(), boxAt(2, 2, 1, 2).get(), 0, rt::Dynamic());
    ASSERT_EQ(found->length(), 1);
    EXPECT_EQ(found->get(0).asObject(), o.get());
    EXPECT_FALSE(area->aabbCallback->hasWorldBlock);

    // Refused by the object filter (none counts as false), or by the shape filter.
    EXPECT_EQ(area->getObjects(answer(rt::Dynamic()), boxAt(2, 2, 1, 2).get(), 0, rt::Dynamic())->length(), 0);
    EXPECT_EQ(area->getObjects(rt::Dynamic(), boxAt(2, 2, 1, 2).get(), 0, answer(rt::Dynamic(0)))->length(), 0);
    EXPECT_EQ(area->getObjects(answer(rt::Dynamic(2)), boxAt(2, 2, 1, 2).get(), 0, rt::Dynamic())->length(), 1);

    worldBlockAt(6.5, 6.5, 1.5);
    rt::Ref<rt::ArrayObj> again = area->getObjects(rt::Dynamic(), boxAt(6, 6, 1, 1).get(), 0.1, rt::Dynamic());
    EXPECT_EQ(again.get(), found.get());
    EXPECT_EQ(found->length(), 0);
    EXPECT_TRUE(area->aabbCallback->hasWorldBlock);
}

// The item query collects loose items and objects apart: an item its filter refuses is left
// out while the objects in the box are still collected.
TEST_F(AreaQueryTest, ItemQueriesFilterItemsAndObjectsApart) {
    auto o = objectAt(2.5, 2.5, 1.5);
    auto i = itemAt(3.2, 2.5, 1.3);
    ItemCallback* r = area->getObjectsAndItems(rt::Dynamic(), rt::Dynamic(), boxAt(2, 2, 1, 2).get(), 0, rt::Dynamic());
    ASSERT_EQ(r->objects->length(), 1);
    ASSERT_EQ(r->items->length(), 1);
    EXPECT_EQ(r->items->get(0).asObject(), i.get());
    EXPECT_FALSE(r->hasWorldBlock);

    area->getObjectsAndItems(rt::Dynamic(), answer(false), boxAt(2, 2, 1, 2).get(), 0, rt::Dynamic());
    EXPECT_EQ(r->items->length(), 0);
    EXPECT_EQ(r->objects->length(), 1);
}

// Objects stop a ray only through a filter that takes them and a mask that shares a bit with
// the flags; the ground stops it whatever the filter.
TEST_F(AreaQueryTest, RaysHitObjectsOnlyThroughTheFilterAndFlags) {
    auto o = objectAt(2.5, 2.5, 3.5, 1);  // mask without bit 2 (4)
    auto down = [this](rt::Dynamic filter, int32_t flags) {
        return area->raytraceXYZ(true, filter, 2.5, 2.5, 6, 2.5, 2.5, 0.5, flags);
    };
    RaytraceCallback& r = *area->raytraceCallback;
    EXPECT_NEAR(down(rt::Dynamic(), -1), (6 - 1.0001) / 5.5, 1e-6);  // through the object
    EXPECT_EQ(r.object, nullptr);
    EXPECT_NEAR(down(answer(true), 4), (6 - 1.0001) / 5.5, 1e-6);  // the mask does not share 4
    EXPECT_NEAR(down(answer(true), -1), (6 - 3.8) / 5.5, 1e-6);
    EXPECT_EQ(r.object.get(), o.get());
    EXPECT_TRUE(r.tile.isNull());
    EXPECT_NEAR(r.normal->z, 1, 1e-6);
    EXPECT_NEAR(down(answer(false), -1), (6 - 1.0001) / 5.5, 1e-6);

    // A world block's hit has no tile and the block's own normal.
    worldBlockAt(5.5, 2.5, 1.5);
    area->raytraceXYZ(true, rt::Dynamic(), 7.5, 2.5, 1.5, 3.5, 2.5, 1.5);
    EXPECT_TRUE(r.tile.isNull());
    EXPECT_NEAR(r.point->x, 6.01, 1e-6);
    EXPECT_NEAR(r.normal->x, 1, 1e-6);
}

// The hit record copies what it holds: later queries and changes to the callback leave it.
TEST_F(AreaQueryTest, TheHitRecordSharesNothingWithTheCallback) {
    area->raytraceXYZ(false, rt::Dynamic(), 3.5, 4.5, 9, 3.5, 4.5, 0.5);
    rt::Ref<rt::AnonObj> data = area->raytraceCallback->makeData();
    std::vector<std::string> names;
    for (const auto& [name, value] : data->fields()) names.push_back(name.str());
    EXPECT_EQ(names,
              (std::vector<std::string>{"point", "flags", "object", "normal", "area", "tile", "fraction", "shape"}));
    area->raytraceCallback->cache->set(0, rt::Dynamic(99));
    area->raytraceCallback->point->set(9, 9, 9, 1);
    area->raytraceXYZ(false, rt::Dynamic(), 0.5, 0.5, 9, 0.5, 0.5, 8);  // a miss
    EXPECT_EQ(data->get("tile").as<rt::ArrayObj>()->get(0).asInt(), 3);
    EXPECT_NEAR(data->get("point").as<quonda::renderer::Point>()->z, 1.0001, 1e-6);
    EXPECT_NEAR(data->get("fraction").asFloat(), (9 - 1.0001) / 8.5, 1e-6);
    EXPECT_EQ(data->get("area").asObject(), area.get());
    EXPECT_EQ(area->raytraceCallback->fraction, 1);
    EXPECT_TRUE(area->raytraceCallback->tile.isNull());
    EXPECT_TRUE(area->raytraceCallback->makeData()->get("tile").isNull());
}

// By name the two points are anything with x, y and z (null is refused); a filter that
// throws ends the query with its error and leaves water out of the rays after it.
TEST_F(AreaQueryTest, RaysByNameAndAFilterThatThrows) {
    auto o = objectAt(2.5, 2.5, 3.5);
    rt::Dynamic from(rt::make<quonda::renderer::Point>(2.5, 2.5, 6)), to(rt::make<physics::Vec3>(2.5, 2.5, 0.5));
    std::vector<rt::Dynamic> args{true, rt::Dynamic(), from, to};
    EXPECT_NEAR(rt::callMethod(rt::Dynamic(area), "raytrace", rt::Args(args)).asNumber(), (6 - 1.0001) / 5.5, 1e-6);
    args[3] = rt::Dynamic();
    EXPECT_ANY_THROW(rt::callMethod(rt::Dynamic(area), "raytrace", rt::Args(args)));

    rt::Dynamic thrower = rt::makeFunction([](rt::Args) -> rt::Dynamic { rt::throwError("filter failed"); }, 1);
    EXPECT_ANY_THROW(area->raytraceXYZ(true, thrower, 2.5, 2.5, 6, 2.5, 2.5, 0.5, -1, true));
    EXPECT_FALSE(area->incWater_);
}

}  // namespace
}  // namespace world::testing
