#include "world/info/BaseObjectInfo.h"

#include <cmath>

#include "world/DefinitionFixture.h"
#include "physics/Mat3.h"
#include "physics/SphereGeometry.h"
#include "runtime/ScriptException.h"
#include "world/lights/MaskInfo.h"
#include "world/info/ModelInfo.h"
#include "world/info/ObjectInfo.h"

namespace world::testing {
namespace {

class BaseObjectInfoTest : public DefinitionTest {
protected:
    rt::Ref<ObjectInfo> object(const std::string& text) {
        return BaseInfo::create<ObjectInfo>(rt::String("o"), rt::String("object"), view(text));
    }
    static physics::ShapeConfig& shape(const ObjectInfo& o, int32_t i) {
        return *o.shapes->get(i).as<physics::ShapeConfig>();
    }
};

// Without access the object is selectable: 512 joins its block; "none" leaves the script's
// value. Shapes take the definition's groups unless they give their own.
TEST_F(BaseObjectInfoTest, AccessAndShapeGroups) {
    rt::Ref<ObjectInfo> o = object(R"(<object self="16" block="1 | 2">
        <shape type="box" width="1" height="1" depth="1"/>
        <shape type="sphere" radius="1" self="4" block="8"/>
    </object>)");
    EXPECT_EQ(o->access, 3);
    EXPECT_EQ(o->self, 16);
    EXPECT_EQ(o->block, 3 | 512);
    EXPECT_EQ(shape(*o, 0).collisionGroup, 16);
    EXPECT_EQ(shape(*o, 0).collisionMask, 3 | 512);
    EXPECT_EQ(shape(*o, 1).collisionGroup, 4);
    EXPECT_EQ(shape(*o, 1).collisionMask, 8);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(shape(*o, i).restitution, 0);
        EXPECT_DOUBLE_EQ(shape(*o, i).friction, 0.2);
        EXPECT_DOUBLE_EQ(shape(*o, i).density, 1.0);
        EXPECT_EQ(shape(*o, i).contactCallback.get(), BaseObjectInfo::getCallback().get());
    }
    for (auto [access, value, mask] :
         {std::tuple{"none", 0, 3}, {"action", 1, 515}, {"alternate", 2, 515}, {"Action", 3, 515}}) {
        rt::Ref<ObjectInfo> a = object(std::string("<object block=\"3\" access=\"") + access + "\"/>");
        EXPECT_EQ(a->access, value) << access;
        EXPECT_EQ(a->block, mask) << access;
    }
}

// A stop ends the list even on a shape of no known type; unusable shapes are skipped, and
// shapes outside the box leave it empty.
TEST_F(BaseObjectInfoTest, ShapeListStopsAndSkips) {
    rt::Ref<ObjectInfo> o = object(R"(<object>
        <shape type="cube" width="1"/>
        <shape type="convex_hull"/>
        <shape type="box" width="2" height="2" depth="2" z="1" includeAABB="false"/>
        <shape type="none" stop="true"/>
        <shape type="sphere" radius="1"/>
    </object>)");
    ASSERT_EQ(o->shapes->length(), 1);
    EXPECT_DOUBLE_EQ(o->aabb->min_x, 100000);
    EXPECT_DOUBLE_EQ(o->aabb->max_z, -100000);

    rt::Ref<ObjectInfo> b = object(R"(<object>
        <shape type="box" x="1" y="0" z="0.5" width="2" height="4" depth="1"/>
        <shape type="convex_hull"><vertex x="0" y="0" z="0"/><vertex x="0" y="0" z="3"/><vertex x="1" y="0" z="0"/>
            <vertex x="0" y="1" z="0"/></shape>
    </object>)");
    ASSERT_EQ(b->shapes->length(), 2);
    EXPECT_NEAR(b->aabb->min_x, 0, 5e-2);
    EXPECT_NEAR(b->aabb->max_x, 2, 5e-2);
    EXPECT_NEAR(b->aabb->min_y, -2, 5e-2);
    EXPECT_NEAR(b->aabb->max_z, 3, 5e-2);

    // A shape of unusable size is kept for the kit to refuse but adds nothing to the box.
    rt::Ref<ObjectInfo> c = object(R"(<object>
        <shape type="box" width="2" height="2" depth="2"/><shape type="sphere" radius="-5" x="40"/>
    </object>)");
    ASSERT_EQ(c->shapes->length(), 2);
    EXPECT_NEAR(c->aabb->max_x, 1, 5e-2);
    EXPECT_NEAR(c->aabb->min_x, -1, 5e-2);
}

// Rows of the shape's rotation for pan, tilt and roll in degrees; the round shapes stand
// along z (their local +y pointing down) with no angle at all.
TEST_F(BaseObjectInfoTest, AnglesGiveTheRotationRows) {
    struct Case {
        const char* attrs;
        double rows[9];
    };
    const Case cases[] = {
        {R"(type="box")", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {R"(type="sphere" radius="1")", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {R"(type="capsule" radius="1" height="2")", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {R"(type="cylinder" radius="1" height="2")", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {R"(type="cone" radius="1" height="2")", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {R"(type="box" pan="90")", {0, 1, 0, -1, 0, 0, 0, 0, 1}},
        {R"(type="box" tilt="90")", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {R"(type="box" roll="90")", {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        {R"(type="capsule" radius="1" height="2" tilt="-90")", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        rt::Ref<physics::ShapeConfig> s = BaseObjectInfo::parseShape(element(std::string("<shape ") + c.attrs + "/>"));
        ASSERT_TRUE(s);
        const physics::Mat3& m = *s->rotation;
        const double got[9] = {m.e00, m.e01, m.e02, m.e10, m.e11, m.e12, m.e20, m.e21, m.e22};
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], c.rows[i], 1e-12) << i;
    }
    rt::Ref<physics::ShapeConfig> d = BaseObjectInfo::parseShape(element(R"(<shape type="sphere" detector="true"/>)"));
    EXPECT_FALSE(d->allowCollide);
    EXPECT_EQ(d->collisionGroup, 1);
    EXPECT_DOUBLE_EQ(d->restitution, 0.2);
}

// A copy shares the geometries, takes this definition's group and keeps only the mask bits
// this definition blocks.
TEST_F(BaseObjectInfoTest, CopiedShapesIntersectTheMasks) {
    rt::Ref<ObjectInfo> src = object(R"(<object self="1" block="1 | 2 | 4" access="none">
        <shape type="sphere" radius="1" x="3"/></object>)");
    rt::Ref<ObjectInfo> dst = object(R"(<object self="8" block="2 | 4 | 16" access="none"/>)");
    dst->copyShapes(src);
    ASSERT_EQ(dst->shapes->length(), 1);
    EXPECT_EQ(shape(*dst, 0).collisionGroup, 8);
    EXPECT_EQ(shape(*dst, 0).collisionMask, 2 | 4);
    EXPECT_EQ(shape(*dst, 0).geometry.get(), shape(*src, 0).geometry.get());
    EXPECT_NE(shape(*dst, 0).position.get(), shape(*src, 0).position.get());
    EXPECT_DOUBLE_EQ(shape(*dst, 0).position->x, 3);
    EXPECT_DOUBLE_EQ(dst->aabb->max_x, src->aabb->max_x);
    dst->copyShapes(dst);
    EXPECT_EQ(dst->shapes->length(), 1);
}

// The ground overlay covers the box raised by 0.03, or the first groundBounds child with
// its missing z and depth taken from that box.
TEST_F(BaseObjectInfoTest, GroundBounds) {
    rt::Ref<ObjectInfo> plain = object(R"(<object><shape type="box" width="2" height="2" depth="2" z="1"/></object>)");
    EXPECT_EQ(plain->ground_bounds.get(), nullptr);
    rt::Ref<ObjectInfo> o =
        object(R"(<object ground="t"><shape type="box" width="2" height="2" depth="2" z="1"/></object>)");
    ASSERT_TRUE(o->ground_bounds);
    EXPECT_NEAR(o->ground_bounds->min_z, 0.03, 1e-6);
    EXPECT_NEAR(o->ground_bounds->max_x, 1, 1e-6);
    rt::Ref<ObjectInfo> g = object(R"(<object ground="t"><shape type="box" width="2" height="2" depth="2" z="1"/>
        <groundBounds width="3" height="4"/><groundBounds width="9"/></object>)");
    EXPECT_NEAR(g->ground_bounds->min_x, 0, 1e-9);
    EXPECT_NEAR(g->ground_bounds->min_z, 0.03, 1e-6);
    EXPECT_NEAR(g->ground_bounds->max_x, 3, 1e-9);
    EXPECT_NEAR(g->ground_bounds->max_y, 4, 1e-9);
    EXPECT_NEAR(g->ground_bounds->max_z, 2, 1e-6);
}

// The first transform child shapes the model matrix through the local "matrix", which stays
// in the definition's locals; modelBottom lifts it by the box's bottom.
TEST_F(BaseObjectInfoTest, ModelTransformAndDefaults) {
    rt::Ref<ObjectInfo> o = object(R"(<object model="m" modelBottom="true" eye="[1, 2]">
        <shape type="box" width="2" height="2" depth="2" z="2"/>
        <transform>matrix.translate(5, 0, 0)</transform><transform>matrix.translate(50, 0, 0)</transform>
        <model id="n" tint="ff0000"/><inventory width="4" height="2"/><inventory width="9"/>
    </object>)");
    const auto& m = o->modelTransform->matrix->items;
    EXPECT_DOUBLE_EQ(m[12], 5);
    EXPECT_NEAR(m[14], 1, 1e-6);
    ASSERT_TRUE(o->locals);
    EXPECT_TRUE(o->locals->mapExists(rt::Dynamic(rt::String("matrix"))));
    ASSERT_EQ(o->models->length(), 2);
    EXPECT_EQ(o->models->get(0).as<ModelInfo>()->id.str(), "m");
    EXPECT_EQ(o->models->get(1).as<ModelInfo>()->id.str(), "n");
    EXPECT_EQ(o->inventory->x, 4);
    EXPECT_EQ(o->inventory->y, 2);
    EXPECT_DOUBLE_EQ(o->eye->x, 1);
    EXPECT_DOUBLE_EQ(o->eye->z, 0);
    EXPECT_DOUBLE_EQ(o->flight_power, -1);
    EXPECT_DOUBLE_EQ(o->bob_speed, 0.25);
    EXPECT_DOUBLE_EQ(o->bob_ht, 0.04);
    EXPECT_DOUBLE_EQ(o->stopFriction, 10);
    EXPECT_EQ(o->body->type, physics::RigidBodyConfig::DYNAMIC);
    EXPECT_DOUBLE_EQ(o->body->linearDamping, 10);
    EXPECT_EQ(object(R"(<object static="true" kinematic="true"/>)")->body->type, physics::RigidBodyConfig::STATIC);
    EXPECT_EQ(object(R"(<object kinematic="true"/>)")->body->type, physics::RigidBodyConfig::KINEMATIC);
    EXPECT_TRUE(o->getSelection_.isNull());
    EXPECT_FALSE(object("<object><getSelection>selection != null</getSelection></object>")->getSelection_.isNull());
}

// A script that drops the definition's view while it is read changes nothing of the reading.
TEST_F(BaseObjectInfoTest, ScriptsReplacingTheViewMidReadAreHarmless) {
    rt::Ref<ObjectInfo> o = object(R"(<object self="this.xml = null; 4" ground="g" health="3">
        <shape type="box" width="2" height="2" depth="2"/><groundBounds width="1"/>
        <transform>matrix.translate(0, 0, 1)</transform></object>)");
    EXPECT_EQ(o->xml.get(), nullptr);
    EXPECT_EQ(o->self, 4);
    EXPECT_EQ(o->shapes->length(), 1);
    EXPECT_EQ(o->health, 3);
    EXPECT_NEAR(o->ground_bounds->max_x, 1, 1e-9);
    EXPECT_DOUBLE_EQ(o->modelTransform->matrix->items[14], 1);
    // Fields replaced by scripts while the element is read: the reading goes on with its own.
    rt::Ref<ObjectInfo> fields = object(R"(<object eye="this.eye = null; [1, 2, 3]" model="a">
        <model id="b" tint="this.models = null; 0"/>
        <shape type="box" width="2" height="2" depth="2" self="this.shapes = null; this.aabb = null; 1"/>
        <transform>this.modelTransform = null; matrix.translate(0, 0, 1)</transform></object>)");
    EXPECT_EQ(fields->eye.get(), nullptr);
    EXPECT_EQ(fields->models.get(), nullptr);
    EXPECT_EQ(fields->shapes.get(), nullptr);
    EXPECT_EQ(fields->modelTransform.get(), nullptr);
    rt::Ref<ObjectInfo> later = object(R"(<object><infoInit>this.xml = null</infoInit></object>)");
    EXPECT_THROW(later->init(quonda::data::ModHandler::vars, later->locals), rt::ScriptException);
}

// An eye script that gives no array stops the definition.
TEST_F(BaseObjectInfoTest, AnEyeThatIsNoArrayFails) {
    EXPECT_ANY_THROW(object(R"(<object eye="3"/>)"));
}

TEST_F(BaseObjectInfoTest, APlainPhysicalDefinitionMakesNothing) {
    rt::Ref<BaseObjectInfo> b =
        BaseInfo::create<BaseObjectInfo>(rt::String("b"), rt::String("object"), view("<object/>"));
    EXPECT_TRUE(b->create(rt::Dynamic(), true).isNull());
}

// A mask element is the reference of its shaping model; its model children are what it
// shows, in document order.
TEST_F(BaseObjectInfoTest, MasksKeepTheirShapeAndTheirModels) {
    rt::Ref<ObjectInfo> o = object(R"(<object>
        <mask id="window"><model id="glass"/><model id="frame"/></mask>
        <mask id="bare"/>
    </object>)");
    ASSERT_EQ(o->masks->length(), 2);
    auto* full = o->masks->get(0).as<MaskInfo>();
    ASSERT_TRUE(full && full->mask);
    EXPECT_EQ(full->mask->id.str(), "window");
    ASSERT_EQ(full->models->length(), 2);
    EXPECT_EQ(full->models->get(1).as<ModelInfo>()->id.str(), "frame");
    auto* bare = o->masks->get(1).as<MaskInfo>();
    EXPECT_EQ(bare->mask->id.str(), "bare");
    EXPECT_EQ(bare->models->length(), 0);
}

}  // namespace
}  // namespace world::testing
