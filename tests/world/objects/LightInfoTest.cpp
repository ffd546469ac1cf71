// Light definitions and the point and spot lights they make for the lighting.

#include <cmath>

#include "platform/Xml.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/tile/Tile.h"
#include "render/PointLight.h"
#include "render/SpotLight.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/lights/LightInfo.h"
#include "world/ObjectFixture.h"

namespace world::testing {
namespace {

// Definitions come straight from XML text and their lights from a bare transform, so neither a
// carrier object nor a lookup of the light by id is involved.
class LightInfoTest : public ObjectTest {
protected:
    rt::Ref<LightInfo> def(const char* xml) { return BaseInfo::create<LightInfo>(view(xml)); }
    static rt::Ref<physics::Transform> at(double x, double y, double z) {
        auto t = rt::make<physics::Transform>();
        t->position->set(x, y, z);
        return t;
    }
};

TEST_F(LightInfoTest, AttributesAndTheirDefaults) {
    rt::Ref<LightInfo> bare = def(R"(<light id="a"/>)");
    // Switches left out of the XML count as on, while the numbers left out count as zero.
    EXPECT_TRUE(bare->pointLight && bare->directLight && bare->indirectLight && bare->renderDust);
    EXPECT_EQ(bare->r + bare->g + bare->b + bare->fade + bare->offsetX, 0);
    EXPECT_FALSE(bare->basis);

    struct Case {
        const char* xml;
        bool point, dust;
    };
    // The type is matched with its case: "Spot" still makes a point light, "spot" does not. Dust
    // goes off for "false", but "no" leaves it on.
    for (const Case& c : {Case{R"(<light id="b" type="Spot"/>)", true, true},
                          Case{R"(<light id="c" type="spot" dust="no"/>)", false, true},
                          Case{R"(<light id="d" dust="false"/>)", true, false}}) {
        rt::Ref<LightInfo> d = def(c.xml);
        EXPECT_EQ(d->pointLight, c.point) << c.xml;
        EXPECT_EQ(d->renderDust, c.dust) << c.xml;
    }
}

TEST_F(LightInfoTest, PointLightTakesColourSwitchesAndOffsetInTheCarriersFrame) {
    rt::Ref<LightInfo> d = def(R"(<light id="p" r="2" g="2" b="2" fade="0.25" direct_light="false" offsetX="1"/>)");
    auto t = at(10, 0, 0);
    // This turn takes +x to +y, so the offset (1, 0, 0) becomes (0, 1, 0) and the light lands at
    // (10, 1, 0). An offset added along the world axes would give x = 11 instead.
    t->rotation->e00 = 0, t->rotation->e01 = -1, t->rotation->e10 = 1, t->rotation->e11 = 0;  // a quarter turn
    rt::Ref<render::Light> made = d->create(t);
    auto* p = dynamic_cast<render::PointLight*>(made.get());
    ASSERT_TRUE(p);
    // The reach follows sqrt(colour / 0.04 - 1), here sqrt(2 / 0.04 - 1) = sqrt(49) = 7.
    EXPECT_NEAR(p->radius, 7, 1e-12);
    EXPECT_NEAR(p->x, 10, 1e-12);
    EXPECT_NEAR(p->y, 1, 1e-12);
    EXPECT_FALSE(p->directLight);
    EXPECT_EQ(p->fadePower, 0.25);
    EXPECT_EQ(p->info.as<LightInfo>(), d.get());
    // Element 12 is the x translation, so the light's matrix has to agree with its own x field.
    EXPECT_EQ(p->matrix->matrix->items[12], p->x);

    // A colour too dim to reach a cell gives no reach rather than NaN.
    rt::Ref<render::Light> dim = def(R"(<light id="dim" r="0.01"/>)")->create(at(0, 0, 0));
    // 0.01 / 0.04 - 1 is -0.75, which has no real square root. The cast to a reference throws if
    // the light is of another type, so no null check is needed.
    EXPECT_EQ(dynamic_cast<render::PointLight&>(*dim).radius, 0);
}

TEST_F(LightInfoTest, SpotLightPowersAndBeam) {
    rt::Ref<render::Light> made =
        def(R"(<light id="s" type="spot" r="1" g="1" b="1" spread="0.5"/>)")->create(at(1, 2, 3));
    auto* plain = dynamic_cast<render::SpotLight*>(made.get());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->x, 1);
    EXPECT_NEAR(plain->direction->y, -1, 1e-12);  // down the carrier's -y
    EXPECT_EQ(plain->directPower, 2);
    EXPECT_EQ(plain->dust_radius, 0);
    // The beam's length obeys the same rule as a point light's radius: sqrt(1 / 0.04 - 1) =
    // sqrt(24), about 4.9.
    EXPECT_NEAR(plain->length, std::sqrt(24.0), 1e-12);
    // The inverse pyramid takes the tip of the beam to (0, 0, 1).
    auto tip = rt::make<quonda::renderer::Point>(1 + plain->length * plain->direction->x,
                                                 2 + plain->length * plain->direction->y, 3, 1);
    const auto& m = plain->inverseMatrix->matrix->items;
    // Elements 2, 6, 10 and 14 are the third row of a column-major matrix, so this sum is the z of
    // the transformed tip.
    EXPECT_NEAR(m[2] * tip->x + m[6] * tip->y + m[10] * tip->z + m[14], 1, 1e-9);

    rt::Ref<render::Light> madeToo =
        def(R"(<light id="t" type="spot" r="1" g="1" b="1" dust_power="2" direct_power="1.5" tilt="90"/>)")
            ->create(at(0, 0, 0));
    auto* powered = dynamic_cast<render::SpotLight*>(madeToo.get());
    EXPECT_NEAR(powered->dust_radius, 2, 1e-12);
    // The attribute acts as a factor on the default of 2, so 1.5 gives 3.
    EXPECT_NEAR(powered->directPower, 3, 1e-12);
    // Tilt is given in degrees: 90 turns the resting direction (0, -1, 0) into (0, 0, 1).
    EXPECT_NEAR(powered->direction->z, 1, 1e-9);  // tilted a quarter turn

    // Zero, negative and unreadable powers all fall back to the values a light has without the
    // attributes.
    for (const char* bad : {"0", "-1", "x"}) {
        std::string xml =
            std::string(R"(<light id="u" type="spot" dust_power=")") + bad + R"(" direct_power=")" + bad + R"("/>)";
        rt::Ref<render::Light> light = def(xml.c_str())->create(at(0, 0, 0));
        auto* s = dynamic_cast<render::SpotLight*>(light.get());
        EXPECT_EQ(s->dust_radius, 0) << bad;
        EXPECT_EQ(s->directPower, 2) << bad;
    }
}

// A spot projects its tile's base layer, only while it draws direct light; a tile without a
// base layer projects nothing.
TEST_F(LightInfoTest, ASpotProjectsItsTilesBaseLayer) {
    // The tile table is static and shared between tests, so it is emptied here and again at the
    // end to keep these two tiles out of other tests.
    quonda::tile::Tile::tiles = rt::Dynamic();
    quonda::tile::Tile::setTile(rt::String("beam"), rt::String(),
                                platform::Xml::parse(rt::String(R"(<tile sheet="beam.png" x="2"/>)"))->firstElement());
    quonda::tile::Tile::setTile(rt::String("blank"), rt::String(),
                                platform::Xml::parse(rt::String("<tile/>"))->firstElement());
    const auto projected = [this](const char* xml) {
        rt::Ref<render::Light> light = def(xml)->create(at(0, 0, 0));
        auto* s = dynamic_cast<render::SpotLight*>(light.get());
        // A failed cast yields a string rather than null; otherwise the isNull checks below would
        // also pass for a light that is no spot.
        return s ? s->tile : rt::Dynamic(rt::String("no spot"));
    };
    const rt::Dynamic beam = projected(R"(<light id="s" type="spot" tile="beam"/>)");
    // Comparing addresses shows that the spot holds the tile's own base layer and not a copy of
    // it.
    EXPECT_EQ(beam.asObject(), quonda::tile::Tile::find(rt::String("beam"))->base.get());
    EXPECT_EQ(rt::toInt(rt::readMember(beam, "x", true)), 2);
    EXPECT_TRUE(projected(R"(<light id="s" type="spot" tile="beam" direct_light="false"/>)").isNull());
    EXPECT_TRUE(projected(R"(<light id="s" type="spot" tile="blank"/>)").isNull());
    quonda::tile::Tile::tiles = rt::Dynamic();
}

TEST_F(LightInfoTest, LightsJoinTheirAreaListOnce) {
    auto area = rt::Dynamic(floorArea(cube));
    rt::Ref<render::Light> spot = def(R"(<light id="s" type="spot"/>)")->create(at(0, 0, 0));
    spot->addToArea(area);
    spot->addToArea(area);
    auto* list = rt::readMember(area, "spot_lights", false).as<rt::ArrayObj>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->length(), 1);
    // The array was fetched before the removal, so its length drops to 0 only if the light is
    // taken out of that same array. The second removal finds nothing and must do no harm.
    spot->removedFromArea(area);
    spot->removedFromArea(area);
    EXPECT_EQ(list->length(), 0);
}

}  // namespace
}  // namespace world::testing
