/*
 * Builds world objects from small XML definitions and checks what they do to their models, body,
 * area, power and items. Most tests make an object with objectDef and make, put it in a floor area
 * where membership or contacts matter, call a method, and read the result back from the body, a
 * model's matrix or the area's lists. Side effects show in two logs: events, filled by listeners
 * that record() adds, and traces, which collects warnings and script output. Matrices are
 * column-major throughout, so entries 12, 13 and 14 are the x, y and z of a translation. The last
 * test uses script-like item stacks in place of real ones.
 */
#include "world/objects/BaseObject.h"

#include <cmath>
#include <functional>

#include "world/ObjectFixture.h"
#include "physics/Joint.h"
#include "physics/RevoluteJointConfig.h"
#include "physics/RotationalLimitMotor.h"
#include "physics/World.h"
#include "quonda/common/Data.h"
#include "quonda/event/ObjectEvent.h"
#include "runtime/AnonObj.h"
#include "world/area/AreaItems.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/items/ItemParticle.h"
#include "world/lights/Mask.h"
#include "world/info/ModelInfo.h"
#include "world/objects/Object.h"

namespace world::testing {
namespace {

using quonda::renderer::Mat4;
using quonda::renderer::Point;
using quonda::voxels::world::Model;

// About 1.6e-15 below pi/2. Its sine still rounds to exactly 1.0, which the check of e02 in
// EulerAnglesRoundTrip relies on, while its cosine is small enough for the 1e-12 tolerances.
constexpr double kHalfPi = 1.570796326794895;

class BaseObjectTest : public ObjectTest {
protected:
    // Records the event types the object dispatches, with the angles of the turn events.
    void record(BaseObject& o, const char* type) {
        // The listener keeps this and the bare type pointer, so the fixture has to outlive the
        // dispatches and type has to be a string that lasts, such as a literal.
        o.addEventListener(rt::String(type), rt::makeFunction([this, type](rt::Args a) {
                               std::string line = type;
                               // Angles are rounded to three decimals, and adding 0.0 turns a
                               // negative zero into a plain one, so -0.0000001 is written as 0 and
                               // not as -0. An event without a vector leaves just its type in the
                               // line.
                               if (auto* e = rt::argOr(a, 0).as<quonda::event::ObjectEvent>())
                                   if (auto* v = e->object.as<physics::Vec3>())
                                       line += " " + rt::numberText(std::round(v->x * 1000) / 1000 + 0.0) + "," +
                                               rt::numberText(std::round(v->y * 1000) / 1000 + 0.0) + "," +
                                               rt::numberText(std::round(v->z * 1000) / 1000 + 0.0);
                               events.push_back(line);
                               return rt::Dynamic();
                           }));
    }
    // Each call makes a separate info, so a test can change one without touching another of the
    // same id. The white tint is neutral when multiplied. The id need not be registered in
    // TestMain::models.
    static rt::Ref<ModelInfo> ref(const char* id, int32_t type = ModelInfo::NORMAL) {
        auto r = rt::make<ModelInfo>(rt::String(id));
        r->tint = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
        r->type = type;
        return r;
    }
    static rt::Ref<Mat4> translation(double x, double y, double z) {
        auto m = rt::make<Mat4>();
        m->setTranslate(x, y, z);
        return m;
    }
    // Builds a mask definition as an untyped object with the members "mask" and "models". An empty
    // member list is still written as an array, which is one of the rejected cases below.
    static rt::Dynamic maskDef(const rt::Ref<ModelInfo>& main, std::vector<rt::Ref<ModelInfo>> members) {
        auto m = rt::make<rt::AnonObj>();
        auto list = rt::make<rt::ArrayObj>();
        for (auto& r : members) list->items.push_back(rt::Dynamic(r));
        rt::writeMember(rt::Dynamic(m), "mask", rt::Dynamic(main), false);
        rt::writeMember(rt::Dynamic(m), "models", rt::Dynamic(list), false);
        return rt::Dynamic(m);
    }
    // Looks the list up by name in the class information, so the test that needs it can skip
    // itself when the area has no such member.
    static bool hasRenderLists(const rt::Ref<Area>& a) { return a->classInfo()->findMember("water_block") != nullptr; }
    // Compares object identity, not content, so two models built from one definition count
    // separately. A member that is absent or not an array counts as 0.
    static int32_t count(const rt::Ref<Area>& a, const char* list, const rt::Dynamic& v) {
        auto* l = rt::readMember(rt::Dynamic(a), list, false).as<rt::ArrayObj>();
        int32_t n = 0;
        if (l)
            for (auto& d : l->items) n += d.asObject() == v.asObject();
        return n;
    }
    std::vector<std::string> events;
};

// Models follow the references in order (a missing id still makes a model), the last tool
// reference wins, and a mask is kept only when its main model has data that is not animated
// and it has member models.
TEST_F(BaseObjectTest, ConstructionBuildsModelsToolAndUsableMasks) {
    // Two entries are registered, one still and one animated. The ids "missing", "nothing" and "b"
    // get no data in this test.
    TestMain::models->set("a", rt::Dynamic(modelData()));
    TestMain::models->set("moving", rt::Dynamic(modelData(true)));
    rt::Ref<ObjectInfo> def = objectDef("crate", box(R"(power="250" power_gen="2" eye="[0, 0, 1.5]")"));
    auto first = ref("a"), second = ref("missing");
    // Both tool references carry a different x shift, 1 and 2, so the tool transform tells which
    // of them won.
    first->isTool = second->isTool = true;
    first->transform = translation(1, 0, 0);
    second->transform = translation(2, 0, 0);
    def->models = rt::makeArray({rt::Dynamic(first), rt::Dynamic(ref("a")), rt::Dynamic(second)});
    // Of the four masks, the first has an animated main model, the second has no members and the
    // third has a main model without data. The fourth alone is usable.
    def->masks = rt::makeArray({maskDef(ref("moving"), {ref("a")}), maskDef(ref("a"), {}),
                                maskDef(ref("nothing"), {ref("a")}), maskDef(ref("a"), {ref("a"), ref("b")})});
    rt::Ref<Object> o = make(def);

    ASSERT_EQ(o->models->length(), 3);
    auto* m0 = o->models->get(0).as<Model>();
    auto* m2 = o->models->get(2).as<Model>();
    // The model refers to the registered data itself and not to a copy. The missing id still fills
    // index 2, so model indexes stay in line with the definition's references.
    EXPECT_EQ(m0->renderable.get(), TestMain::models->get("a").as<quonda::voxels::world::TexturedObject>());
    EXPECT_EQ(m2->renderable.get(), nullptr);
    EXPECT_TRUE(m2->mipmapTextures);
    EXPECT_EQ(m0->userData.asObject(), o.get());
    EXPECT_EQ(o->tool.get(), m2);
    ASSERT_TRUE(o->toolTransform);
    // The tool transform is the object's own matrix with the same content: a different address,
    // but still 2 at entry 12. Changing it therefore leaves the definition alone.
    EXPECT_NE(o->toolTransform.get(), second->transform.get());
    EXPECT_DOUBLE_EQ(o->toolTransform->_get(12), 2);

    ASSERT_EQ(o->masks->length(), 1);
    // Both members count, although "b" has no data: a missing id disqualifies a mask as its main
    // model but not as a member.
    EXPECT_EQ(o->masks->get(0).as<Mask>()->models->length(), 2);
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "Warning: Masks can not be animated!"), 1);
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "Warning: Mask model not found: nothing"), 1);

    EXPECT_EQ(o->getMaxPower(), 250);
    EXPECT_EQ(o->getPower(), 0);
    EXPECT_DOUBLE_EQ(o->power_gen, 2);
    EXPECT_DOUBLE_EQ(o->getEyePosition()->z, 1.5);
    EXPECT_EQ(o->body->userData.asObject(), o.get());
    EXPECT_EQ(o->body->getNumShapes(), 1);
    EXPECT_EQ(o->area.get(), nullptr);
}

// The body turns only about the axes its definition allows, from construction on.
TEST_F(BaseObjectTest, TheBodyTakesTheDefinitionsRotationFactor) {
    rt::Ref<ObjectInfo> def = objectDef("upright", box(""));
    def->rotationFactor = rt::make<physics::Vec3>(0, 0, 1);
    rt::Ref<Object> o = make(def);
    // The factor is read back from the body and not from the definition, which proves that
    // construction passed it on.
    rt::Ref<physics::Vec3> f = o->body->getRotationFactor();
    EXPECT_EQ(f->x, 0);
    EXPECT_EQ(f->y, 0);
    EXPECT_EQ(f->z, 1);
    // A definition without one leaves the kit's default: every axis.
    def->rotationFactor = nullptr;
    f = make(def)->body->getRotationFactor();
    EXPECT_EQ(f->x + f->y + f->z, 3);
}

// Moving to a second area takes the object out of the first (removed, then added) and
// registers its drawables only in the second; a type-3 water-block model is listed twice.
TEST_F(BaseObjectTest, AreaMembershipAndRenderLists) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    auto water = ref("w", ModelInfo::WATER_BLOCK);
    water->waterBlock = true;
    def->models = rt::makeArray({rt::Dynamic(ref("a")), rt::Dynamic(water)});
    rt::Ref<Object> o = make(def);
    auto a = floorArea(cube), b = floorArea(cube);
    if (!hasRenderLists(a)) GTEST_SKIP() << "the area keeps no render lists yet";
    record(*o, "added");
    record(*o, "removed");

    put(a, o);
    const rt::Dynamic wm = o->models->get(1);
    EXPECT_EQ(count(a, "models", o->models->get(0)), 1);
    EXPECT_EQ(count(a, "water_block", wm), 2);
    // Joining the area it is already in neither dispatches an event nor adds a second set of
    // listings.
    o->addToArea(a);
    EXPECT_EQ(events, (std::vector<std::string>{"added"}));
    EXPECT_EQ(count(a, "water_block", wm), 2);

    // No explicit removal comes first: addToArea itself leaves the old area, so "removed" is
    // recorded before the second "added".
    o->addToArea(b);
    EXPECT_EQ(events, (std::vector<std::string>{"added", "removed", "added"}));
    EXPECT_EQ(o->area.get(), b.get());
    EXPECT_EQ(count(a, "water_block", wm), 0);
    EXPECT_EQ(count(a, "models", o->models->get(0)), 0);
    EXPECT_EQ(count(b, "water_block", wm), 2);

    // Hiding takes out both listings of the water block as well as the ordinary model's one.
    o->set_visible(false);
    EXPECT_EQ(count(b, "water_block", wm), 0);
    EXPECT_EQ(count(b, "models", o->models->get(0)), 0);

    // Hidden outside any area: joining registers nothing until shown again, then once.
    rt::Ref<Object> p = make(def);
    p->set_visible(false);
    p->addToArea(a);
    EXPECT_EQ(count(a, "models", p->models->get(0)), 0);
    p->set_visible(true);
    EXPECT_EQ(count(a, "models", p->models->get(0)), 1);
}

// Removal names an area the object is not in. It must keep its real area, dispatch nothing and
// leave a trace.
TEST_F(BaseObjectTest, RemovingFromAnotherAreaChangesNothing) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    auto a = floorArea(cube), b = floorArea(cube);
    put(a, o);
    record(*o, "removed");
    o->removeFromArea(b, false);
    EXPECT_EQ(o->area.get(), a.get());
    EXPECT_TRUE(events.empty());
    ASSERT_FALSE(traces.empty());
    // rfind with start 0 matches at the beginning only, so this is a prefix check and the rest of
    // the message may vary.
    EXPECT_EQ(traces.back().rfind("No area to remove from", 0), 0u);
}

// The result is one array that each call fills again. Whoever needs the values past the next call
// has to copy them first.
TEST_F(BaseObjectTest, TransformToArrayFillsTheSharedColumnMajorArray) {
    auto t = rt::make<physics::Transform>();
    t->position->set(1, 2, 3);
    quonda::renderer::ElementArray* first = BaseObject::transformToArray(t.get());
    // Four columns of four: three rotation axes, then the position 1, 2, 3 with a closing 1.
    EXPECT_EQ(first->items, (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    // A quarter turn about z. Its first column (e00, e10) = (0, 1) must land in entries 0 and 1,
    // and its second (-1, 0) in entries 4 and 5; a row-major fill would swap the signs. The first
    // pointer sees the new values too, since it is the same array.
    t->rotation->e00 = 0, t->rotation->e01 = -1, t->rotation->e10 = 1, t->rotation->e11 = 0;
    quonda::renderer::ElementArray* second = BaseObject::transformToArray(t.get());
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::vector<double>(first->items.begin(), first->items.begin() + 8),
              (std::vector<double>{0, 1, 0, 0, -1, 0, 0, 0}));
}

// Angles round-trip through the body; at y = pi/2 the singular branch still gives them back.
TEST_F(BaseObjectTest, EulerAnglesRoundTrip) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    // Angles come back unchanged only while y stays within a quarter turn either way; beyond that
    // the same rotation has another triple. x and z may use the whole circle, as -2.5 and -3.0 do.
    const double cases[][3] = {{0, 0, 0}, {0, kHalfPi, 0}, {0.3, -0.4, 1.2}, {-2.5, 1.0, -3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + c[1] + c[2]);
        o->setRotation(c[0], c[1], c[2]);
        physics::Vec3* r = o->getRotation();
        EXPECT_NEAR(r->x, c[0], 1e-12);
        EXPECT_NEAR(r->y, c[1], 1e-12);
        EXPECT_NEAR(r->z, c[2], 1e-12);
    }
    // At this angle the entry has to be exactly 1.0, which shows that the y = pi/2 case above
    // really sits on the singular spot.
    o->setRotation(0, kHalfPi, 0);
    EXPECT_EQ(o->body->getRotation()->e02, 1.0);
}

TEST_F(BaseObjectTest, TurnEventsAndWhatSettingTheTransformKeeps) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    // One known model takes the place of the built list, so the matrix checked below belongs to a
    // model made here.
    o->models = rt::makeArray({rt::Dynamic(rt::make<Model>(nullptr, 0, 0, 0, nullptr, rt::Dynamic(ref("a"))))});
    record(*o, "rotate");
    record(*o, "eye_rotate");
    o->setRotation(0, 0, 1);
    // With false as the last argument the eye turns without an eye_rotate event, so the log holds
    // the body's turn alone.
    o->setEyeRotation(0.5, 0, 0, true, false);
    EXPECT_EQ(events, (std::vector<std::string>{"rotate 0,0,1"}));

    events.clear();
    // The copy carries the rotation of 1 about z, so setTransform moves the object without turning
    // it.
    auto t = o->getTransformCopy();
    t->position->set(4, 5, 6);
    // Passing false silences the events, yet the model still moves: entry 13 is the new y of 5.
    // With the default argument both turn events follow, and the eye event reports the 0.5 set
    // earlier.
    o->setTransform(t, false);
    EXPECT_TRUE(events.empty());
    EXPECT_DOUBLE_EQ(o->models->get(0).as<Model>()->transform->_get(13), 5);
    o->setTransform(t);
    EXPECT_EQ(events, (std::vector<std::string>{"rotate 0,0,1", "eye_rotate 0.5,0,0"}));

    // setPosition stops the linear motion, not the spin.
    o->body->setLinearVelocity(1, 2, 3);
    // The spin is set beside the linear motion so that a setPosition which cleared both would be
    // noticed.
    o->body->setAngularVelocity(0, 0, 2);
    o->setPosition(0, 0, 0);
    EXPECT_DOUBLE_EQ(o->body->getLinearVelocity()->x, 0);
    EXPECT_DOUBLE_EQ(o->body->getAngularVelocity()->z, 2);
}

TEST_F(BaseObjectTest, LookToFacePointAndTheirDegenerateTargets) {
    rt::Ref<Object> o = make(objectDef("crate", box()));
    record(*o, "eye_rotate");
    o->setEyeRotation(0.2, 0.1, 0.3, true, false);
    // The rest direction of the eye is -y. From (0, 0, 1) to (0, -5, 1) is straight along it and
    // level, so the three angles set before must all return to zero.
    o->lookTo(0, 0, 1, 0, -5, 1);
    physics::Vec3* e = o->getEyeRotation();
    EXPECT_NEAR(e->x, 0, 1e-12);
    EXPECT_NEAR(e->y, 0, 1e-12);
    EXPECT_NEAR(e->z, 0, 1e-12);
    EXPECT_EQ(events, (std::vector<std::string>{"eye_rotate 0,0,0"}));

    // A target on the eye or straight above it keeps the eye's rotation (no NaN).
    o->setEyeRotation(0.2, 0.1, 0.3, true, false);
    // At height 1 the target is the eye itself; at 9 it is eight units above. Neither gives a
    // horizontal direction to derive a heading from, so the earlier z angle of 0.3 has to remain.
    for (const double tz : {1.0, 9.0}) {
        o->lookTo(0, 0, 1, 0, 0, tz);
        EXPECT_NEAR(o->getEyeRotation()->z, 0.3, 1e-12);
    }

    o->setPosition(1, 1, 1);
    // The target lies along +y, opposite to the rest direction -y, which makes a half turn. Pi and
    // -pi describe the same turn, hence the absolute value below.
    o->facePoint(1, 5, 1);  // level: a turn about z only
    physics::Vec3* r = o->getRotation();
    EXPECT_NEAR(r->x, 0, 1e-12);
    EXPECT_NEAR(r->y, 0, 1e-12);
    EXPECT_NEAR(std::abs(r->z), M_PI, 1e-12);
    o->facePoint(1, 1, 8);  // straight above: the body keeps its rotation
    EXPECT_TRUE(o->body->getRotation()->isFinite());
    EXPECT_NEAR(std::abs(o->getRotation()->z), M_PI, 1e-12);
}

TEST_F(BaseObjectTest, PointConversionsAndGetLookTo) {
    rt::Ref<Object> o = make(objectDef("crate", box(R"(eye="[0, 0.5, 1]")")));
    o->setPosition(3, -2, 1);
    o->setRotation(0.4, -0.2, 1.1);
    o->setEyeRotation(-0.3, 0, 0.7);
    // The w of 4 is not divided out: after the round trip x, y and z are as before and w is 1.
    auto p = rt::make<Point>(0.5, 7, -3, 4);
    o->transformPoint(p.get());
    o->invTransformPoint(p.get());
    EXPECT_NEAR(p->x, 0.5, 1e-12);
    EXPECT_NEAR(p->y, 7, 1e-12);
    EXPECT_NEAR(p->z, -3, 1e-12);
    EXPECT_EQ(p->w, 1);
    o->transformPointEye(p.get());
    o->invTransformPointEye(p.get());
    EXPECT_NEAR(p->y, 7, 1e-12);
    // The eye looks along -y: one unit ahead of the eye, in eye space, is (0, -1, 0).
    Point* f = o->getFacing(1);
    // Copied so that the later calls cannot change the values being compared.
    auto ahead = rt::make<Point>(f->x, f->y, f->z);
    rt::Ref<Point> eyeWorld = rt::make<Point>(0, 0, 0);
    o->invTransformPointEye(eyeWorld.get());
    Point* dir = o->getViewDir();
    // The facing point at distance 1, less the body's x, equals the x of the view direction: it is
    // measured from the body's position.
    EXPECT_NEAR(ahead->x - o->getX(), dir->x, 1e-12);

    // Aims the eye along the line from (1, 2, 3) to (4, -1, 3) first, so getLookTo, which writes
    // its result into both points, has to return that same pair.
    o->lookTo(1, 2, 3, 4, -1, 3);
    auto eye = rt::make<Point>(2, 4, 6, 2), target = rt::make<Point>(8, -2, 6, 2);  // w 2: (1,2,3), (4,-1,3)
    o->getLookTo(eye.get(), target.get());
    EXPECT_NEAR(eye->x, 1, 1e-12);
    EXPECT_NEAR(eye->z, 3, 1e-12);
    EXPECT_NEAR(target->x, 4, 1e-12);
    EXPECT_NEAR(target->y, -1, 1e-12);
    EXPECT_NEAR(target->z, 3, 1e-12);
    EXPECT_EQ(target->w, 1);
}

// View-linked models follow the eye at once; the others only the body.
TEST_F(BaseObjectTest, ViewLinkedModelsFollowTheEye) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    auto linked = ref("a");
    linked->linkView = true;
    def->models = rt::makeArray({rt::Dynamic(linked), rt::Dynamic(ref("b"))});
    rt::Ref<Object> o = make(def);
    o->setPosition(1, 0, 0);
    // The bare pointers stay valid because the object's model list keeps holding both models.
    auto* onEye = o->models->get(0).as<Model>();
    auto* onBody = o->models->get(1).as<Model>();
    // The eye is lifted by 2 while the body stays. The linked model has to show it without a
    // further update call, and the other must stay at height 0.
    o->setEyePosition(0, 0, 2);
    EXPECT_DOUBLE_EQ(onEye->transform->_get(14), 2);
    EXPECT_DOUBLE_EQ(onBody->transform->_get(14), 0);
    o->setPosition(5, 0, 0);
    EXPECT_DOUBLE_EQ(onBody->transform->_get(12), 5);
}

// A model's own transform shapes it around the body (or the eye): its scale must not
// reach the body's position, whichever path places the model.
TEST_F(BaseObjectTest, ModelsKeepTheirOwnPlacementAroundTheBody) {
    TestMain::models->set("a", rt::Dynamic(modelData()));
    rt::Ref<ObjectInfo> def = objectDef("crate", box(R"(eye="[0, 0, 2]")"));
    // Gives each model its own matrix: scales 2, 3 and 4 along its axes and a lift of 1. The lift
    // stays 1 and is not multiplied by the z scale, as the expected heights show.
    auto shaped = [] {
        auto r = ref("a");
        r->transform = rt::make<Mat4>();
        r->transform->setScale(2, 3, 4);
        r->transform->translate(0, 0, 1);
        return r;
    };
    auto onEye = shaped();
    onEye->linkView = true;
    def->models = rt::makeArray({rt::Dynamic(shaped()), rt::Dynamic(onEye)});
    rt::Ref<Object> o = make(def);
    o->setRotation(0, 0, kHalfPi);  // local x along world y
    o->setPosition(4, 5, 6);
    o->setEyePosition(0, 0, 2);

    // One way of placing a model per case: place runs it and returns the model to inspect, and z
    // is the height expected there.
    struct Case {
        const char* path;
        std::function<Model*()> place;
        double z;
    };
    // The body stands at height 6. A model on the body adds its own lift of 1 and reaches 7; one
    // on the eye, 2 higher, reaches 9. Giving a model new data must place it again with the same
    // result as the body path.
    const Case cases[] = {
        {"body",
         [&] {
             o->updateTransform();
             return o->models->get(0).as<Model>();
         },
         7},
        {"eye",
         [&] {
             o->updateViewTransform();
             return o->models->get(1).as<Model>();
         },
         9},
        {"new data",
         [&] {
             o->setRenderable(0, TestMain::models->get("a").as<quonda::voxels::world::TexturedObject>());
             return o->models->get(0).as<Model>();
         },
         7},
    };
    for (const Case& c : cases) {
        Model* m = c.place();
        ASSERT_TRUE(m && m->transform) << c.path;
        // Under the quarter turn local x, scaled by 2, points along world y, and local y, scaled
        // by 3, along world -x. The last column is the plain body position 4, 5 plus the height; a
        // scale that reached it would give 8 for x, for instance.
        const double want[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 4, 5, c.z, 1};
        for (int32_t i = 0; i < 16; ++i) EXPECT_NEAR(m->transform->_get(i), want[i], 1e-12) << c.path << " " << i;
    }
}

TEST_F(BaseObjectTest, PowerClampsAndRestores) {
    rt::Ref<Object> o = make(objectDef("cell", box(R"(power="250")")));
    // cap and start go straight into the counters, past the methods under test. arg is a double
    // since restore takes a fraction; set and add cast it to an integer.
    struct Case {
        int32_t cap, start;
        const char* op;
        double arg;
        int32_t expect;
    };
    // Restoring fills up to a share of the cap and does not lower: half of 250 is 125, so 200
    // stays. Half of 5 is 2.5, which becomes 3. With a cap of 0 nothing can be added.
    const Case cases[] = {
        {250, 0, "set", 0, 0},           {250, 5, "set", -3, 0},    {250, 0, "set", 1000, 250},
        {250, 1, "add", -1, 0},          {0, 0, "add", 5, 0},       {250, 100, "restore", 1.0, 250},
        {250, 200, "restore", 0.5, 200}, {5, 0, "restore", 0.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.arg));
        o->max_power->set(rt::Dynamic(c.cap));
        o->power->set(rt::Dynamic(c.start));
        if (std::string(c.op) == "set") o->setPower(int32_t(c.arg));
        if (std::string(c.op) == "add") o->addPower(int32_t(c.arg));
        if (std::string(c.op) == "restore") o->restorePower(c.arg);
        EXPECT_EQ(o->getPower(), c.expect);
    }
}

TEST_F(BaseObjectTest, ChargeKeepsTheFractionBetweenCalls) {
    rt::Ref<Object> o = make(objectDef("cell", box(R"(power="10")")));
    // Three charges of 0.3 make 0.9, still short of a unit. The fourth makes 1.2: one unit goes
    // into the power and 0.2 waits. The zero returned means that nothing was turned away.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o->charge(0.3), 0);
    EXPECT_EQ(o->getPower(), 0);
    EXPECT_NEAR(o->power_partial, 0.9, 1e-12);
    EXPECT_EQ(o->charge(0.3), 0);
    EXPECT_EQ(o->getPower(), 1);
    EXPECT_NEAR(o->power_partial, 0.2, 1e-9);

    // Clears the waiting 0.2, which would otherwise join the next sums.
    o->power_partial = 0;
    o->power->set(rt::Dynamic(8));
    // charge returns the part it could not apply. From 8 of 10, a charge of 5 stores 2 and gives
    // back 3; from 2, a drain of 5 takes 2 and gives back -3.
    EXPECT_DOUBLE_EQ(o->charge(5), 3);
    EXPECT_EQ(o->getPower(), 10);
    o->power->set(rt::Dynamic(2));
    EXPECT_DOUBLE_EQ(o->charge(-5), -3);
    EXPECT_EQ(o->getPower(), 0);
    // NaN is handed back and reaches neither the power nor the waiting fraction, where it would
    // spoil later sums.
    EXPECT_TRUE(std::isnan(o->charge(std::nan(""))));
    EXPECT_EQ(o->getPower(), 0);
    EXPECT_EQ(o->power_partial, 0);
    o->max_power->set(rt::Dynamic(0));
    // With no capacity the whole amount returns, its fraction included, and none of it is kept as
    // partial charge.
    EXPECT_DOUBLE_EQ(o->charge(4.5), 4.5);

    record(*o, "update_power");
    // Setting a use of 0 here dispatches nothing, while the change to 1.5 dispatches exactly one
    // event. The object then has no power left to meet that use.
    o->set_power_use(0);
    EXPECT_TRUE(events.empty());
    o->set_power_use(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"update_power"}));
    EXPECT_FALSE(o->hasPower());
}

TEST_F(BaseObjectTest, BareHooksAreInert) {
    // An object without a definition: the default hooks have to accept null arguments and answer
    // false.
    auto bare = rt::make<BaseObject>();
    EXPECT_FALSE(bare->collectItem(rt::Dynamic()));
    EXPECT_FALSE(bare->addItem(rt::Dynamic()));
    EXPECT_FALSE(bare->isPlayer());
    bare->onPress(rt::Dynamic(), nullptr);
    bare->onRelease(rt::Dynamic(), nullptr, true);

    rt::Ref<ObjectInfo> def = objectDef("npc", box());
    rt::Ref<Object> o = make(def);
    EXPECT_FALSE(o->isPlayer());
    // The hook compares identities only: a capture of o itself would tie o to its definition
    // through a reference no walk reports, which no collection could break.
    rt::writeMember(def->params, "isPlayer", rt::makeFunction([self = o.get()](rt::Args a) {
                        return rt::Dynamic(rt::argOr(a, 0).asObject() == self);
                    }),
                    false);
    // The hook entered the definition's parameters after the object was built, so isPlayer has to
    // find it at the time of the call.
    EXPECT_TRUE(o->isPlayer());
}

// Throwing hands the area a stack of the item class; any other object, however it names an
// info, is no stack the area can drop, so it is not reported thrown.
TEST_F(BaseObjectTest, DropItemThrowsItemStacksOnly) {
    rt::Ref<Object> o = make(objectDef("thrower", box()));
    auto a = floorArea(cube);
    put(a, o);
    auto stone = BaseInfo::create<ItemInfo>(view(R"(<item id="stone"/>)"));
    BaseInfo::loadInfo(stone);
    // Throws one of a stack of two, and the area then holds one dropped item.
    EXPECT_TRUE(o->dropItem(rt::Dynamic(rt::make<Item>(stone, 2)), 1));
    ASSERT_EQ(a->items->items->length(), 1);
    // Has the members a stack is read by, info and count, but not the item class. A real stack
    // without an info is refused in the same way, and the area's item count stays at 1.
    auto lookalike = rt::make<rt::AnonObj>();
    lookalike->set("info", rt::Dynamic(stone));
    lookalike->set("count", rt::Dynamic(2));
    EXPECT_FALSE(o->dropItem(rt::Dynamic(lookalike), 1));
    EXPECT_FALSE(o->dropItem(rt::Dynamic(rt::make<Item>(nullptr, 2)), 1));
    EXPECT_EQ(a->items->items->length(), 1);
}

TEST_F(BaseObjectTest, TintMultipliesIntoEveryModel) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    auto r = ref("a");
    r->tint->set(0.5, 1, 1, 1);
    def->models = rt::makeArray({rt::Dynamic(r)});
    rt::Ref<Object> o = make(def);
    // The reference's tint (0.5, 1, 1) times the object's (1, 0.5, 1) gives (0.5, 0.5, 1) on the
    // model.
    o->setTint(1, 0.5, 1, 1);
    auto* m = o->models->get(0).as<Model>();
    EXPECT_EQ((std::vector<double>{m->tint->r, m->tint->g, m->tint->b, m->tint->a}),
              (std::vector<double>{0.5, 0.5, 1, 1}));
    // Zeros act as a marker: they survive if setTint skips an unchanged tint, and are overwritten
    // once the alpha differs.
    m->tint->set(0, 0, 0, 0);
    o->setTint(1, 0.5, 1, 1);  // unchanged: no re-tint
    EXPECT_EQ(m->tint->r, 0);
    o->setTint(1, 0.5, 1, 0.5);
    EXPECT_EQ(m->tint->a, 0.5);
}

TEST_F(BaseObjectTest, BoxesOfTheBody) {
    // Two unit boxes, the second shifted by 3 along x, so the bounds have to span more than one
    // shape.
    rt::Ref<ObjectInfo> def = objectDef("pair", R"(<object self="2" block="258">
        <shape type="box" width="1" height="1" depth="1"/>
        <shape type="box" width="1" height="1" depth="1" x="3"/></object>)");
    rt::Ref<Object> o = make(def);
    o->setPosition(10, 0, 0);
    // With the body at x = 10 the first box begins at 10 - 0.5 and the second ends at 10 + 3 +
    // 0.5. Asking again returns the same bounds object, so keep a copy if the values must last.
    quonda::common::Bounds3D_Float* box1 = o->getAABB();
    EXPECT_NEAR(box1->min_x, 9.5, 1e-6);
    EXPECT_NEAR(box1->max_x, 13.5, 1e-6);
    EXPECT_EQ(o->getAABB(), box1);

    // Without shapes the bounds shrink to a single point at the object's position.
    rt::Ref<Object> empty = make(objectDef("ghost", "<object/>"));
    empty->setPosition(4, 5, 6);
    quonda::common::Bounds3D_Float* b = empty->getAABB();
    EXPECT_EQ((std::vector<double>{b->min_x, b->min_y, b->min_z, b->max_x, b->max_y, b->max_z}),
              (std::vector<double>{4, 5, 6, 4, 5, 6}));
}

// On real contacts with voxel ground: standing, the ground normal, and a stack of two boxes
// whose upper one lists the lower once.
TEST_F(BaseObjectTest, StandingAndContactsOnVoxelGround) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    auto a = floorArea(cube);
    rt::Ref<Object> lower = make(def), upper = make(def), wall = make(def);
    // The upper box starts one unit above the lower at the same x and y, which makes a stack. The
    // third object never joins an area.
    lower->setPosition(4.5, 4.5, 1.5);
    upper->setPosition(4.5, 4.5, 2.5);
    put(a, lower);
    put(a, upper);
    EXPECT_FALSE(lower->onGround());  // no contacts before a step
    // Contacts come from the physics step, so the ground queries can answer only after the world
    // has run.
    stepN(*a, 30);

    EXPECT_TRUE(lower->onGround());
    EXPECT_TRUE(upper->onGround());
    physics::Vec3* n = lower->getGroundNormal();
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->z, 1, 1e-6);
    // Pulling up, the lower box stands on the upper one; nothing holds the upper box there.
    EXPECT_TRUE(BaseObject::_onGround(lower->body.get(), 1.0));
    // The second argument gives the vertical pull, and its sign decides which side counts as
    // ground. With no pull there is no such side, so a touching box is not standing on anything.
    EXPECT_FALSE(BaseObject::_onGround(upper->body.get(), 1.0));
    EXPECT_FALSE(BaseObject::_onGround(upper->body.get(), 0.0));

    // Null asks for a new array. Handing that array back must not list the lower box a second
    // time.
    rt::Ref<rt::ArrayObj> touching = upper->getContacts(nullptr);
    ASSERT_EQ(touching->length(), 1);
    EXPECT_EQ(touching->get(0).asObject(), lower.get());
    EXPECT_EQ(upper->getContacts(touching)->length(), 1);
    // The ground body has no owner: the lower box lists only the upper one.
    EXPECT_EQ(lower->getContacts(nullptr)->length(), 1);

    EXPECT_EQ(wall->getGroundNormal(), nullptr);  // in no area
    EXPECT_FALSE(wall->onGround());
}

TEST_F(BaseObjectTest, FiltersOfQueries) {
    // self and block are bit sets. shouldBlock compares the self of the object asked with the
    // block of its argument: 1 and 2 share no bit, while 4 and 4 do.
    rt::Ref<Object> a = make(objectDef("a", R"(<object self="1" block="4"/>)"));
    rt::Ref<Object> b = make(objectDef("b", R"(<object self="4" block="2"/>)"));
    EXPECT_FALSE(a->shouldBlock(a));
    EXPECT_FALSE(a->shouldBlock(b));  // b's block 2 misses a's self 1
    EXPECT_TRUE(b->shouldBlock(a));   // a's block 4 meets b's self 4
    EXPECT_TRUE(a->notSelf(b));
    EXPECT_TRUE(a->notSelf(nullptr));
    EXPECT_FALSE(a->notSelf(a));
    // A particle given just a body, the part this filter needs here.
    auto item = rt::make<ItemParticle>();
    item->body = rt::make<physics::RigidBody>(rt::make<physics::RigidBodyConfig>());
    EXPECT_TRUE(a->notItemSpawner(item));
    // The ignore link between the two bodies is what marks the object as the particle's spawner,
    // so the answer turns to false once it is set.
    item->body->setIgnoreCollide(a->body);
    EXPECT_FALSE(a->notItemSpawner(item));
}

TEST_F(BaseObjectTest, AttachJoinsBodiesOfOneArea) {
    rt::Ref<ObjectInfo> def = objectDef("crate", box());
    auto a = floorArea(cube), b = floorArea(cube);
    rt::Ref<Object> x = make(def), y = make(def), z = make(def);
    // Positions are set before attaching because the joint's anchors follow from where the bodies
    // stand.
    x->setPosition(2, 2, 2);
    y->setPosition(3, 2, 2);
    put(a, x);
    put(a, y);
    put(b, z);

    rt::Ref<physics::Joint> joint = x->attach(y);
    ASSERT_TRUE(joint);
    EXPECT_EQ(a->world->getNumJoints(), 1);
    // Builds the settings without adding a joint, as the later count of 0 after one detach shows.
    // The anchor is at x, seen from y: 2 - 3 = -1. Equal limits of 0 leave the hinge no angle to
    // turn through.
    rt::Ref<physics::RevoluteJointConfig> c = x->attachConfig(y);
    EXPECT_NEAR(c->localAnchor2->x, -1, 1e-12);
    EXPECT_DOUBLE_EQ(c->limitMotor->lowerLimit, 0);
    EXPECT_DOUBLE_EQ(c->limitMotor->upperLimit, 0);
    // Any object of the area detaches any joint.
    y->detach(joint);
    EXPECT_EQ(a->world->getNumJoints(), 0);

    traces.clear();
    // Both refusals return null and add no joint. The traces are compared in order, one for the
    // other area and one for the object itself.
    EXPECT_EQ(x->attach(z).get(), nullptr);
    EXPECT_EQ(x->attach(x).get(), nullptr);
    EXPECT_EQ(a->world->getNumJoints(), 0);
    EXPECT_EQ(traces, (std::vector<std::string>{"Objects must be in same area to attach",
                                                "An object can not be attached to itself"}));
}

// Projectile hooks wait in the main thread's queue and run in hit order when it drains.
TEST_F(BaseObjectTest, ProjectileHooksRunFromTheQueueInHitOrder) {
    rt::Ref<ObjectInfo> def = objectDef("gun", box("", R"(
        <onProjectileHit><script>trace('hit ' + this + ' ' + (data != null))</script></onProjectileHit>
        <onProjectileRemove><script>trace('gone ' + this)</script></onProjectileRemove>)"));
    rt::Ref<Object> o = make(def);
    auto a = floorArea(cube);
    // Stands in for the projectile list: the hooks are handed its area and its script variables.
    auto list = rt::make<rt::AnonObj>();
    auto vars = quonda::eventscript::EventHandler::createVariables();
    rt::writeMember(rt::Dynamic(list), "area", rt::Dynamic(a), false);
    rt::writeMember(rt::Dynamic(list), "vars", rt::Dynamic(vars), false);
    // Drops traces left from building the objects, so the emptiness check below concerns the hooks
    // alone.
    traces.clear();
    o->onProjectileHit(rt::Dynamic(rt::String("p1")), rt::Dynamic(list));
    o->onProjectileHit(rt::Dynamic(rt::String("p2")), rt::Dynamic(list));
    o->onProjectileRemove(rt::Dynamic(rt::String("p1")), rt::Dynamic(list));
    EXPECT_TRUE(traces.empty());
    // Three calls, three queued functions. The exact number counts on the queue being empty when
    // the test starts.
    EXPECT_EQ(quonda::voxels::animation::AnimationData::STEP_FUNCS()->length(), 3);
    quonda::voxels::animation::AnimationData::runStepFuncs();
    // Both hits found their data set, and the removal ran last, as it was called last.
    EXPECT_EQ(traces, (std::vector<std::string>{"hit p1 true", "hit p2 true", "gone p1"}));
}

}  // namespace
}  // namespace world::testing

namespace world::testing {
namespace {

// An item stack as scripts see one: definition, count, storage, clone and set_count.
rt::Dynamic stackOf(const rt::Dynamic& def, int32_t count, const rt::Ref<quonda::common::Storage>& storage,
                    std::vector<rt::Dynamic>* made) {
    auto o = rt::make<rt::AnonObj>();
    const rt::Dynamic d(o);
    // The functions stored in the object capture this bare pointer. A counted reference would make
    // the object hold itself through its own members and never be freed.
    rt::AnonObj* raw = o.get();
    rt::writeMember(d, "info", def, false);
    rt::writeMember(d, "count", rt::Dynamic(count), false);
    rt::writeMember(d, "storage", rt::Dynamic(storage), false);
    rt::writeMember(d, "set_count", rt::makeFunction([raw](rt::Args a) {
                        rt::writeMember(rt::Dynamic(rt::Ref<rt::AnonObj>(raw)), "count", rt::argOr(a, 0), false);
                        return rt::Dynamic();
                    }),
                    false);
    // Reads the members at the time of the call, so a clone has the count left by earlier
    // set_count calls and not the one given at creation. The clone shares the same storage object.
    rt::writeMember(
        d, "clone", rt::makeFunction([raw, made](rt::Args) {
            const rt::Dynamic self{rt::Ref<rt::AnonObj>(raw)};
            auto copy = stackOf(
                rt::readMember(self, "info", false), rt::toInt(rt::readMember(self, "count", false)),
                rt::Ref<quonda::common::Storage>(rt::readMember(self, "storage", false).as<quonda::common::Storage>()),
                made);
            // Each clone is noted here, which is how the test sees what was handed out. The vector
            // has to outlive the stacks' use.
            made->push_back(copy);
            return copy;
        }),
        false);
    return d;
}

// A request for 5 against matching slots of 3 and 4 takes 3, then 2; a slot whose storage
// differs is not touched, and a chooser that wants nothing sends nothing.
TEST_F(BaseObjectTest, WithdrawCountsFromMatchingSlots) {
    rt::Ref<Object> o = make(objectDef("chest", box()));
    auto a = floorArea(cube);
    put(a, o);
    // One definition shared by all the stacks, so the storage is what sets the odd slot apart from
    // the other two.
    const rt::Dynamic apple{rt::make<rt::AnonObj>()};
    auto plain = rt::make<quonda::common::Storage>();
    auto marked = rt::make<quonda::common::Storage>();
    marked->get(rt::String("k"))->setInt(rt::Dynamic(1));
    std::vector<rt::Dynamic> made;
    const rt::Dynamic odd = stackOf(apple, 9, marked, &made), first = stackOf(apple, 3, plain, &made),
                      second = stackOf(apple, 4, plain, &made);
    auto inventory = rt::make<rt::AnonObj>();
    // The slot that must be skipped comes first and holds 9, more than the request, so a match on
    // the definition alone would take everything from it.
    rt::writeMember(rt::Dynamic(inventory), "items", rt::Dynamic(rt::makeArray({odd, first, second})), false);
    o->inventory = rt::Dynamic(inventory);
    const rt::Dynamic request = stackOf(apple, 5, plain, &made);
    auto node = rt::make<rt::AnonObj>();
    rt::writeMember(rt::Dynamic(node), "parent", rt::Dynamic(rt::make<rt::AnonObj>()), false);

    // The request wants 5. The first matching slot gives its 3 and drops to 0, leaving 2 to find;
    // the second gives 2 of its 4 and keeps 2. The request itself counts down to 0.
    o->withdrawItem(request, rt::Dynamic(node));
    auto countOf = [](const rt::Dynamic& s) { return rt::toInt(rt::readMember(s, "count", false)); };
    EXPECT_EQ(countOf(request), 0);
    EXPECT_EQ(countOf(first), 0);
    EXPECT_EQ(countOf(second), 2);
    EXPECT_EQ(countOf(odd), 9);
    // One clone per slot that gave something, holding the amount taken from it: 3, then 2.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(countOf(made[0]), 3);
    EXPECT_EQ(countOf(made[1]), 2);

    made.clear();
    // The chooser returns null for every call, so no stack is cloned and the skipped slot keeps
    // its 9.
    o->withdrawItemFunc(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }), rt::Dynamic(node));
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(countOf(odd), 9);
}

}  // namespace
}  // namespace world::testing
