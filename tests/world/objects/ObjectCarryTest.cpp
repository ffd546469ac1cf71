// Look-at handles and what an object carries: lights, particle systems and billboards.

#include <cmath>

#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "render/LightParticleSystem.h"
#include "render/PointLight.h"
#include "world/lights/Billboard.h"
#include "world/lights/Billboards.h"
#include "world/lights/LightInfo.h"
#include "world/objects/Mat4LookTo.h"
#include "world/ObjectFixture.h"

namespace world::testing {
namespace {

// Each test starts with a fresh area, one light definition and two particle definitions, which the
// carriers then look up by id.
class ObjectCarryTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        area = floorArea(cube);
        // Loading the definition is what lets addLight find "lamp" by its id later.
        BaseInfo::loadInfo(BaseInfo::create<LightInfo>(view(R"(<light id="lamp" r="1" g="1" b="1"/>)")));
        // The particle map is static, so a new one replaces whatever an earlier test left in it.
        quonda::particles::ParticleInfo::map = rt::make<rt::StringMap>();
        for (const char* p : {R"(<particles id="smoke" linkRotation="false"/>)", R"(<particles id="spin"/>)"}) {
            auto def = rt::make<quonda::particles::ParticleInfo>(rt::String(), view(p));
            // The id is copied from the XML by hand because the map entry below is keyed by it.
            def->id = def->xml->get(rt::String("id"));
            quonda::particles::ParticleInfo::map->set(def->id.str(), rt::Dynamic(def));
        }
    }
    void TearDown() override {
        // The area is let go before the base fixture takes down the state it was built on.
        area = nullptr;
        ObjectTest::TearDown();
    }
    // The object joins the area before it is moved. Its place (3, 4, 5) is the source of the 3s
    // and 5s expected in the tests below.
    rt::Ref<Object> placed(const std::string& attrs = "") {
        rt::Ref<Object> o = make(objectDef("carrier", box(attrs)));
        put(area, o);
        o->setPosition(3, 4, 5);
        return o;
    }
    rt::Ref<Area> area;
};

TEST_F(ObjectCarryTest, LookHandlesKeepTheDefinitionsScale) {
    rt::Ref<Object> plain = placed();
    world::Mat4LookTo* h = plain->getModelLookTransform();
    EXPECT_EQ(h->scale, 1);
    // The handle is made once and kept, so a second call returns the same pointer. It writes into
    // the object's own model matrix, as the next check shows.
    EXPECT_EQ(plain->getModelLookTransform(), h);
    EXPECT_EQ(h->matrix.get(), plain->modelTransform.get());

    rt::Ref<Object> big = placed();
    // The definition is scaled before the handle is first asked for, so the new handle picks up
    // the 2.
    big->info->modelTransform->setScale(2, 2, 2);
    EXPECT_NEAR(big->getModelLookTransform()->scale, 2, 1e-12);

    // A tool without its own transform takes the scale from the object's definition.
    big->tool = rt::make<quonda::voxels::world::Model>();
    EXPECT_NEAR(big->getToolTransform()->scale, 2, 1e-12);
}

TEST_F(ObjectCarryTest, LookToWritesTheLookAndReadsItBack) {
    auto m = rt::make<quonda::renderer::Mat4>();
    int32_t updates = 0;
    auto h = rt::make<world::Mat4LookTo>(m, 2.0, rt::makeFunction([&](rt::Args) {
                                             ++updates;
                                             return rt::Dynamic();
                                         }));
    h->lookTo(1, 2, 3, 1, 5, 3);  // looking along +y
    // A reference to the live elements, so it also shows what the second lookTo writes.
    const std::vector<double>& e = m->matrix->items;
    EXPECT_EQ(updates, 1);
    EXPECT_NEAR(e[1], 0, 1e-12);
    // Elements 4 to 6 are the local y axis. The look direction is (0, 1, 0), so the axis is its
    // opposite times the scale of 2, which is (0, -2, 0).
    EXPECT_NEAR(e[5], -2, 1e-12);  // the direction back from the target, scaled
    EXPECT_NEAR(e[10], 2, 1e-12);  // +z up
    EXPECT_EQ(e[12], 1);
    EXPECT_EQ(e[14], 3);
    auto from = rt::make<quonda::renderer::Point>(0, 0, 0);
    auto to = rt::make<quonda::renderer::Point>(0, 3, 0);
    // Both points are input and output: they come in 3 apart, and leave as the eye and the target.
    // The target's y is therefore 2 + 3 * 2 = 8.
    h->getLookTo(from.get(), to.get());
    EXPECT_EQ(from->y, 2);
    EXPECT_NEAR(to->y, 2 + 3 * 2, 1e-12);  // distance times the scale along the look
    // Straight up the reference axis switches instead of giving NaN.
    h->lookTo(0, 0, 0, 0, 0, 1);
    for (double v : e) EXPECT_FALSE(std::isnan(v));
}

TEST_F(ObjectCarryTest, LightsAreFoundByDefinitionAndScaledByPower) {
    rt::Ref<Object> o = placed();
    o->addLight(rt::String("lamp"), 0.5);
    o->addLight(rt::String("lamp"));
    ASSERT_EQ(o->lights->length(), 2);
    // The lighting reads these point lights from the area; the reach follows the power.
    auto* first = o->lights->get(0).as<render::PointLight>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->color->r, 0.5);
    // Power 0.5 halves the lamp's colour of 1, and the reach is worked out from the halved value:
    // sqrt(11.5), about 3.4, against about 4.9 at full power.
    EXPECT_NEAR(first->radius, std::sqrt(0.5 / 0.04 - 1), 1e-9);
    EXPECT_EQ(o->lights->get(1).as<render::PointLight>()->color->g, 1);
    EXPECT_EQ(first->x, 3);  // at the eye
    ASSERT_TRUE(area->point_lights);
    EXPECT_EQ(area->point_lights->length(), 2);

    // One call removes one light, the first with that id, from both the object and the area. The
    // pointer to it must not be used after this, so the checks below fetch from the list again.
    o->removeLight(rt::String("lamp"));
    EXPECT_TRUE(o->hasLight(rt::String("lamp")));
    EXPECT_EQ(o->lights->get(0).as<render::PointLight>()->color->r, 1);  // the first one went
    EXPECT_EQ(area->point_lights->length(), 1);

    // An unknown id adds no light and leaves a trace instead of failing.
    o->addLight(rt::String("nolamp"));
    o->addLight(rt::String(""));
    EXPECT_EQ(o->lights->length(), 1);
    EXPECT_EQ(traces.back(), "No light found: nolamp");
}

TEST_F(ObjectCarryTest, ParticleSystemsFollowTheBody) {
    rt::Ref<Object> o = placed();
    // One radian about z makes the first matrix element cos(1), about 0.54, so a system that
    // follows the turn is easy to tell from one that keeps 1.
    o->setRotation(0, 0, 1.0);
    EXPECT_TRUE(o->addParticles(rt::String("fog")).isNull());
    EXPECT_EQ(traces.back(), "No Particles found: fog");

    // The name and value given after the id end up in the system's variables, next to the
    // "spawner" entry that points back to the object.
    auto* smoke =
        o->addParticles(rt::String("smoke"), rt::String("size"), rt::Dynamic(3)).as<render::LightParticleSystem>();
    ASSERT_TRUE(smoke);
    EXPECT_EQ(smoke->vars->get("spawner").asObject(), o.get());
    EXPECT_EQ(rt::toInt(smoke->vars->get("size")), 3);
    const std::vector<double>& t = smoke->transform->matrix->items;
    EXPECT_EQ(t[0], 1);  // no rotation with linkRotation false
    EXPECT_EQ(t[12], 3);
    auto* spin = o->addParticles(rt::String("spin")).as<render::LightParticleSystem>();
    EXPECT_NEAR(spin->transform->matrix->items[0], std::cos(1.0), 1e-9);
    EXPECT_EQ(area->particles->length(), 2);

    o->removeParticlesById(rt::String("smoke"));
    EXPECT_FALSE(o->hasParticles(rt::String("smoke")));
    EXPECT_TRUE(o->hasParticles(rt::String("spin")));
    EXPECT_EQ(area->particles->length(), 1);
}

TEST_F(ObjectCarryTest, TheDefinitionsParticleSystemsComeWithTheObject) {
    // A mod's smoking chimney: its systems in the definition's order, an unknown id skipped.
    rt::Ref<ObjectInfo> def = objectDef(
        "chimney",
        box("", R"(<particles id="spin"/><particles id="fog"/><particles id="smoke"/>)"));
    rt::Ref<Object> o = make(def);
    ASSERT_TRUE(o->particles);
    // Three systems are listed and "fog" has no definition, so two are made. They exist before the
    // object has joined an area.
    ASSERT_EQ(o->particles->length(), 2);
    auto* spin = o->particles->get(0).as<render::LightParticleSystem>();
    auto* smoke = o->particles->get(1).as<render::LightParticleSystem>();
    ASSERT_TRUE(spin && smoke);
    EXPECT_EQ(spin->info->id, rt::String("spin"));
    EXPECT_EQ(smoke->info->id, rt::String("smoke"));
    EXPECT_EQ(smoke->object.asObject(), o.get());
    EXPECT_EQ(smoke->vars->get("spawner").asObject(), o.get());

    // They join the area with the object, once each, and follow the body.
    put(area, o);
    o->setPosition(3, 4, 5);
    // Showing the children again must not enter the systems a second time.
    o->showChildren();
    ASSERT_TRUE(area->particles);
    EXPECT_EQ(area->particles->length(), 2);
    o->updateParticlesPos();
    EXPECT_EQ(smoke->transform->matrix->items[12], 3);

    rt::Ref<Object> plain = make(objectDef("plain", box()));
    // Without particles in the definition the list stays null rather than empty, so readers have
    // to check it.
    EXPECT_FALSE(plain->particles);
}

TEST_F(ObjectCarryTest, BillboardsKeepTheirOffsetInTheEyeFrame) {
    // The area needs its billboard index before any billboard is added, or the count of filed ones
    // below would have nothing to read.
    auto filed = rt::make<Billboards>();
    area->billboards = rt::Dynamic(filed);
    rt::Ref<Object> o = placed();
    rt::Ref<Billboard> b(o->addBillboard(rt::Dynamic()).as<Billboard>());
    rt::Ref<Billboard> lifted(o->addBillboard(rt::Dynamic(), 0, 0, 2).as<Billboard>());
    EXPECT_EQ(b->x, 3);
    EXPECT_EQ(b->z, 5);  // at the eye without offsets
    // The offset of 2 is added to the eye's z: 5 + 2 = 7.
    EXPECT_EQ(lifted->z, 7);
    EXPECT_EQ(filed->filed->length(), 2);

    // Moving the body directly goes round the object's own setPosition, so the explicit update
    // below is what brings the billboard along.
    o->body->setPosition(4, 4, 5);
    o->updateBillboardPos(rt::Dynamic(b));
    EXPECT_EQ(b->x, 4);
    EXPECT_EQ(b->lastX, 3);  // refiling is the frame step's

    rt::Ref<Object> other = placed();
    EXPECT_FALSE(other->hasBillboard(rt::Dynamic(b)));
    EXPECT_TRUE(b->inArea(rt::Dynamic(area)));
    // Removal takes the billboard off the object and out of the area's index, leaving the other
    // one filed.
    o->removeBillboard(rt::Dynamic(lifted));
    EXPECT_FALSE(o->hasBillboard(rt::Dynamic(lifted)));
    EXPECT_EQ(filed->filed->length(), 1);
}

}  // namespace
}  // namespace world::testing
