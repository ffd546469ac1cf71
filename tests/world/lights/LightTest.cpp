// Point and spot lights: made by name, placed by their carriers, and the geometry the
// lighting reads from them, also when data or scripts hand them nonsense.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../DefinitionFixture.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ElementArray.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "render/PointLight.h"
#include "render/SpotLight.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/lights/LightInfo.h"

namespace world::testing {
namespace {

using quonda::renderer::Mat4;
using render::PointLight;
using render::SpotLight;

// std::isfinite rejects both of these, and that is what the finite() helper relies on. NaN also
// compares unequal to everything, itself included, so a test by equality could not look for it.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Creation, calls and field writes by name go through the runtime's reflection, as a script's
// would, while the typed pointers taken from the same objects let the tests read fields directly.
// Tests that need a definition get one from the base fixture's define<LightInfo>.
class LightTest : public DefinitionTest {
protected:
    // The arguments are copied into a vector because Args is built from a pointer and a count. The
    // vector stays alive until createInstance has returned.
    static rt::Dynamic make(const char* kind, std::initializer_list<rt::Dynamic> args) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(kind);
        EXPECT_TRUE(c) << kind;
        std::vector<rt::Dynamic> a(args);
        return rt::createInstance(c, rt::Args(a.data(), a.size()));
    }
    static rt::Dynamic call(const rt::Dynamic& o, const char* method, std::vector<rt::Dynamic> args = {}) {
        return rt::callMethod(o, method, rt::Args(args.data(), args.size()));
    }
    // Matrices are 16 numbers stored column by column: element column * 4 + row. The place is
    // therefore in 12, 13 and 14, and the diagonal in 0, 5, 10 and 15.
    static double el(const rt::Ref<Mat4>& m, int i) { return m->matrix->items[i]; }
    static bool finite(const rt::Ref<Mat4>& m) {
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(el(m, i))) return false;
        return true;
    }
    // Exact comparison is intended, as the matrices looked at here have not been computed yet. The
    // indices divisible by 5 are the diagonal, and a NaN anywhere fails because it differs from
    // both 0 and 1.
    static bool identity(const rt::Ref<Mat4>& m) {
        for (int i = 0; i < 16; ++i)
            if (el(m, i) != (i % 5 == 0 ? 1 : 0)) return false;
        return true;
    }
    // Only the position is set; the rotation stays as the Transform's constructor left it, so a
    // test that needs a turn writes the rotation's elements itself.
    static rt::Ref<physics::Transform> at(double x, double y, double z) {
        auto t = rt::make<physics::Transform>();
        t->position->set(x, y, z);
        return t;
    }
    // Gives the thrown script value as text. When nothing is thrown it returns a text that no
    // expectation uses, so a missing exception fails the comparison. Other exception types pass
    // through to the test framework.
    static std::string nullError(const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::ScriptException& e) {
            return rt::toText(e.value()).str();
        }
        return "no error";
    }
};

TEST_F(LightTest, MadeByNameTheyWaitUnplacedThenSizeFromTheirColour) {
    // The fourth argument, the power factor, is left out and comes out as 1 in color->a.
    const rt::Dynamic point = make("world.PointLight", {rt::Dynamic(1.0), rt::Dynamic(1.0), rt::Dynamic(1.0)});
    auto* p = point.as<PointLight>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->color->a, 1);
    EXPECT_TRUE(p->renderDust && p->indirectLight && p->directLight);
    EXPECT_EQ(p->fadeSpeed, 1);
    EXPECT_EQ(p->fadePower, 0);
    EXPECT_EQ(p->radius, 0);
    EXPECT_TRUE(identity(p->matrix) && identity(p->dust_matrix));

    const Mat4* volume = p->matrix.get();
    // The null x ends up as 0 in element 12, while y and z arrive as 2 and 3. This first update is
    // also what takes the radius from 0 to its real size.
    call(point, "updatePos", {rt::Dynamic(), rt::Dynamic(2.0), rt::Dynamic(3.0)});
    EXPECT_EQ(p->matrix.get(), volume);  // rewritten in place
    EXPECT_NEAR(p->radius, std::sqrt(24.0), 1e-12);
    EXPECT_NEAR(p->radius2, 1, 1e-12);
    // A uniform scale by the radius on the diagonal, then the place (0, 2, 3) in the last column.
    // The comparison can be exact because the radius is read back from the light itself.
    const double want[16] = {p->radius, 0, 0, 0, 0, p->radius, 0, 0, 0, 0, p->radius, 0, 0, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(el(p->matrix, i), want[i]) << i;
    EXPECT_NEAR(el(p->dust_matrix, 0), 1, 1e-12);
    EXPECT_EQ(el(p->dust_matrix, 14), 3);

    // A colour written by name shows in the reach only at the next update.
    rt::writeMember(point, "color", rt::Dynamic(rt::make<quonda::renderer::Color>(2, 2, 2, 1)), true);
    EXPECT_NEAR(p->radius, std::sqrt(24.0), 1e-12);
    call(point, "updateMatrix");
    // Both reaches fit sqrt(25 * c - 1) for a grey of brightness c at power 1: 25 - 1 = 24 for the
    // first colour, and 50 - 1 = 49, whose root is 7, for this one.
    EXPECT_NEAR(p->radius, 7, 1e-12);

    // The null first argument is the tile, and the last one is the spread. The direction starts as
    // (0, 0, 0), so a spot made this way has no beam until a carrier or a script gives it one.
    const rt::Dynamic spot = make(
        "world.SpotLight", {rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(1.0), rt::Dynamic(1.0), rt::Dynamic(0.5)});
    auto* s = spot.as<SpotLight>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->spread, 0.5);
    EXPECT_EQ(s->length, 0);
    EXPECT_EQ(s->directPower, 2);
    EXPECT_TRUE(s->renderDust && s->indirectLight);
    EXPECT_FALSE(s->dust_matrix);
    EXPECT_TRUE(s->tile.isNull());
    EXPECT_EQ(s->direction->x + s->direction->y + s->direction->z, 0);
    EXPECT_EQ(s->direction->w, 1);
    EXPECT_TRUE(identity(s->matrix) && identity(s->inverseMatrix));

    // The colour's channels answer by name; its power factor scales the flicker.
    const rt::Dynamic colour = rt::readMember(point, "color", true);
    EXPECT_EQ(rt::toNumber(rt::readMember(colour, "r", true)), 2);
    rt::writeMember(colour, "a", rt::Dynamic(0.5), true);
    // At time 3 the answer is exactly the factor 0.5, with no trace of the time, on a light whose
    // fadePower is still 0.
    EXPECT_EQ(rt::toNumber(call(point, "getPower", {rt::Dynamic(3.0)})), 0.5);

    // The plain light flickers around its power factor.
    const rt::Dynamic plain =
        make("world.Light", {rt::Dynamic(1.0), rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(1.0)});
    // The two times are a sine's extremes, so with a factor of 1 the results are 1 and -1. The
    // plain light's power can thus be negative.
    EXPECT_NEAR(rt::toNumber(call(plain, "getPower", {rt::Dynamic(M_PI / 2)})), 1, 1e-12);
    EXPECT_NEAR(rt::toNumber(call(plain, "getPower", {rt::Dynamic(-M_PI / 2)})), -1, 1e-12);
}

// The spot's frame is orthonormal whichever way it faces, so the inverse matrix undoes the
// cone matrix; straight up or down the tangent is fixed.
TEST_F(LightTest, SpotFrameAndItsInverseForEveryDirection) {
    // These are the x parts that make (x, 0, 0.999) and (x, 0, 0.9995) unit vectors, about 0.045
    // and 0.032. The two directions lie on either side of the point where the beam counts as
    // vertical.
    const double edge = std::sqrt(1 - 0.999 * 0.999), past = std::sqrt(1 - 0.9995 * 0.9995);
    struct Case {
        double dx, dy, dz;
        double tx, ty;  // expected tangent (z is 0)
    };
    // Away from the vertical the tangent is (dy, -dx) brought to length 1: (0.6, 0, 0.8) gives (0,
    // -0.6), hence (0, -1). Near the vertical that vector shrinks towards nothing, so (0, 1) is
    // used instead. The last two rows tell the branches apart, because the sign of y flips between
    // 0.999 and 0.9995.
    const Case cases[] = {
        {0, -1, 0, -1, 0}, {0.6, 0, 0.8, 0, -1},    {0, 0, 1, 0, 1},
        {0, 0, -1, 0, 1},  {edge, 0, 0.999, 0, -1}, {past, 0, 0.9995, 0, 1},
    };
    for (const Case& c : cases) {
        auto s = rt::make<SpotLight>(rt::Dynamic(), 1, 1, 1, 0.5);
        s->direction->x = c.dx, s->direction->y = c.dy, s->direction->z = c.dz;
        s->updatePos(rt::Dynamic(1.0), rt::Dynamic(2.0), rt::Dynamic(3.0));
        const std::string where = std::to_string(c.dx) + "," + std::to_string(c.dz);
        EXPECT_NEAR(s->tangent->x, c.tx, 1e-12) << where;
        EXPECT_NEAR(s->tangent->y, c.ty, 1e-12) << where;
        EXPECT_NEAR(s->length, std::sqrt(24.0), 1e-12);
        EXPECT_EQ(el(s->matrix, 12), 1);
        // The third column is the beam direction stretched to the light's length, so its x is in
        // element 8.
        EXPECT_NEAR(el(s->matrix, 8), s->length * c.dx, 1e-12);
        // Multiplies the inverse by the cone matrix and expects the identity. With column storage,
        // k * 4 + r is row r, column k of the left factor, and col * 4 + k is row k, column col of
        // the right one.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += el(s->inverseMatrix, k * 4 + r) * el(s->matrix, col * 4 + k);
                EXPECT_NEAR(sum, r == col ? 1 : 0, 1e-9) << where << " at " << r << "," << col;
            }
    }
}

TEST_F(LightTest, SpotDustSphereIsMadeOnFirstNeedHalfItsSizeAhead) {
    auto s = rt::make<SpotLight>(rt::Dynamic(), 1, 1, 1, 1);
    s->direction->z = -1;
    s->updateMatrix();
    EXPECT_FALSE(s->dust_matrix);
    // Setting the radius alone makes nothing; the sphere's matrix appears in the update that
    // follows.
    s->dust_radius = 2;
    s->updatePos(rt::Dynamic(1.0), rt::Dynamic(1.0), rt::Dynamic(5.0));
    ASSERT_TRUE(s->dust_matrix);
    EXPECT_EQ(el(s->dust_matrix, 0), 2);
    EXPECT_EQ(el(s->dust_matrix, 10), 2);
    // The centre lies half the dust radius along the beam: from z = 5 with direction -1 and radius
    // 2, that is 5 - 2 / 2 = 4.
    EXPECT_EQ(el(s->dust_matrix, 14), 4);
    const Mat4* made = s->dust_matrix.get();
    s->updateMatrix();
    EXPECT_EQ(s->dust_matrix.get(), made);
}

// Carriers place spots through their rotation: the offset and the beam turn with them; a
// definition's roll alone leaves the beam down -y, its tilt lifts it.
TEST_F(LightTest, CarrierTurnsTheSpotAndItsOffset) {
    auto quarter = at(10, 0, 0);
    // This rotation maps (x, y) to (-y, x) and leaves z alone. The offset (0, 2) becomes (-2, 0),
    // which puts the spot at x = 10 - 2 = 8, and a beam down -y becomes (1, 0, 0).
    quarter->rotation->e00 = 0, quarter->rotation->e01 = -1, quarter->rotation->e10 = 1, quarter->rotation->e11 = 0;
    struct Case {
        const char* angles;
        double dx, dy, dz;  // beam under the quarter turn
    };
    // The tilted beam already points along z, the axis of the carrier's turn, so the turn does not
    // move it.
    for (const Case& c : {Case{"", 1, 0, 0}, Case{R"(roll="90")", 1, 0, 0}, Case{R"(tilt="90")", 0, 0, 1}}) {
        const std::string xml =
            std::string(R"(<light id="s" type="spot" r="1" g="1" b="1" offsetY="2" )") + c.angles + "/>";
        rt::Ref<LightInfo> d = define<LightInfo>(xml);
        auto light = d->create(quarter);
        auto* s = dynamic_cast<SpotLight*>(light.get());
        ASSERT_TRUE(s) << xml;
        EXPECT_NEAR(s->x, 8, 1e-12) << xml;
        EXPECT_NEAR(s->y, 0, 1e-12) << xml;
        EXPECT_NEAR(s->direction->x, c.dx, 1e-9) << xml;
        EXPECT_NEAR(s->direction->y, c.dy, 1e-9) << xml;
        EXPECT_NEAR(s->direction->z, c.dz, 1e-9) << xml;
        // updatePos puts it exactly there, offset and turn ignored.
        const double dx = s->direction->x;
        s->updatePos(rt::Dynamic(1.0), rt::Dynamic(1.0), rt::Dynamic(1.0));
        EXPECT_EQ(s->x + s->y + s->z, 3);
        EXPECT_EQ(s->direction->x, dx);
    }
    rt::Ref<LightInfo> rolled = define<LightInfo>(R"(<light id="r" type="spot" roll="90"/>)");
    ASSERT_TRUE(rolled->basis);
    // Roll turns the basis about y: w swings from z to x while v stays (0, 1, 0). That is why a
    // beam along -y does not notice it.
    EXPECT_NEAR(rolled->basis->w->x, 1, 1e-9);
    EXPECT_NEAR(rolled->basis->v->y, 1, 1e-9);
}

// Colours, cone widths, angles and powers that are not finite numbers give lights of no
// reach or no turn, never matrices of NaN or infinity the lighting would draw.
TEST_F(LightTest, NonFiniteNumbersFromDataOrScriptsGiveFiniteGeometry) {
    struct Case {
        const char* what;
        double r, spread, tilt, dust;
    };
    // Each case spoils a single number and keeps the others ordinary, so a failure names its
    // cause. A tilt or dust of 0 means that step is skipped.
    for (const Case& c :
         {Case{"colour", kInf, 0.5, 0, 0}, Case{"NaN colour", kNaN, 0.5, 0, 0}, Case{"spread", 1, kInf, 0, 0},
          Case{"NaN spread", 1, kNaN, 0, 0}, Case{"angle", 1, 0.5, kInf, 0}, Case{"dust", 1, 0.5, 0, kInf}}) {
        std::string xml = R"(<light id="h" type="spot" g="1" b="1")";
        // The small tilt is there to give the definition a basis, whose v->y is overwritten below.
        // An infinite angle in the data would not do, since it is ignored on reading, as the end
        // of this test shows.
        if (c.tilt != 0) xml += R"( tilt="1")";
        rt::Ref<LightInfo> d = define<LightInfo>(xml + "/>");
        d->r = c.r;
        d->spread = c.spread;
        if (c.tilt != 0) d->basis->v->y = c.tilt;  // a basis a script broke
        auto light = d->create(at(1, 2, 3));
        auto* s = dynamic_cast<SpotLight*>(light.get());
        ASSERT_TRUE(s) << c.what;
        // The dust radius is a field of the light, not of the definition, so it is set after
        // creation and needs its own updateMatrix to take effect.
        if (c.dust != 0) s->dust_radius = c.dust, s->updateMatrix();
        EXPECT_TRUE(finite(s->matrix) && finite(s->inverseMatrix)) << c.what;
        EXPECT_TRUE(std::isfinite(s->length) && std::isfinite(s->direction->y)) << c.what;
        EXPECT_TRUE(!s->dust_matrix || finite(s->dust_matrix)) << c.what;

        // The flag outranks type="spot": the same spoiled definition now makes a point light, so
        // both kinds are checked against the same numbers.
        d->pointLight = true;
        auto point = d->create(at(1, 2, 3));
        auto* p = dynamic_cast<PointLight*>(point.get());
        EXPECT_TRUE(finite(p->matrix) && finite(p->dust_matrix)) << c.what;
    }
    // Angles in the data that are not finite turn nothing.
    rt::Ref<LightInfo> huge = define<LightInfo>(R"(<light id="a" type="spot" pan="1e400" tilt="nan"/>)");
    ASSERT_TRUE(huge->basis);
    EXPECT_EQ(huge->basis->v->y, 1);
    EXPECT_EQ(huge->basis->w->z, 1);
}

// A direction or a place a script writes by name as NaN or infinity never reaches the
// matrices: they stay as last made.
TEST_F(LightTest, ScriptWrittenDirectionsAndPlacesThatAreNotFiniteKeepTheMatrices) {
    for (const double bad : {kNaN, kInf, -kInf}) {
        const rt::Dynamic spot = make("world.SpotLight", {rt::Dynamic(), 1.0, 1.0, 1.0, 0.5});
        const rt::Dynamic point = make("world.PointLight", {1.0, 1.0, 1.0, 0.5});
        auto* s = spot.as<SpotLight>();
        auto* p = point.as<PointLight>();
        // Both lights are first placed at finite coordinates, so there are good matrices to keep.
        // The x of 1 is what element 12 must still show after each bad write.
        call(spot, "updatePos", {1.0, 2.0, 3.0});
        call(point, "updatePos", {1.0, 2.0, 3.0});
        rt::writeMember(rt::readMember(spot, "direction", true), "x", rt::Dynamic(bad), true);
        call(spot, "updateMatrix");
        EXPECT_TRUE(finite(s->matrix) && finite(s->inverseMatrix)) << bad;
        EXPECT_EQ(el(s->matrix, 12), 1);
        for (const rt::Dynamic& light : {spot, point}) {
            call(light, "updatePos", {rt::Dynamic(bad), 2.0, 3.0});
            // as<SpotLight>() is null for the point light, and that selects whose matrix is read.
            EXPECT_EQ(el(light.as<SpotLight>() ? s->matrix : p->matrix, 12), 1) << bad;
        }
        EXPECT_TRUE(finite(s->matrix) && finite(s->inverseMatrix) && finite(p->matrix) && finite(p->dust_matrix));
    }
}

// Adding puts a light last in its list, once; removing takes one and tolerates absence.
TEST_F(LightTest, AreaListsHoldEachLightOnceLastAdded) {
    auto area = rt::make<Area>(1, 1, 1);
    const rt::Dynamic where(area);
    auto a = rt::make<PointLight>(1, 1, 1, 0.0), b = rt::make<PointLight>(1, 1, 1, 0.0);
    auto spot = rt::make<SpotLight>(rt::Dynamic(), 1, 1, 1, 1);
    // Adding a, b, a leaves b, a: the second adding of a moves it to the end instead of being
    // ignored or listing it twice.
    for (auto* l : {a.get(), b.get(), a.get()}) call(rt::Dynamic(rt::Ref<PointLight>(l)), "addToArea", {where});
    spot->addToArea(where);
    ASSERT_TRUE(area->point_lights && area->spot_lights);
    ASSERT_EQ(area->point_lights->items.size(), 2u);
    EXPECT_EQ(area->point_lights->items[0].asObject(), b.get());
    EXPECT_EQ(area->point_lights->items[1].asObject(), a.get());
    EXPECT_EQ(area->spot_lights->items.size(), 1u);
    spot->removedFromArea(where);
    // The second removal finds nothing and must neither throw nor disturb the list.
    spot->removedFromArea(where);
    b->removedFromArea(where);
    EXPECT_EQ(area->spot_lights->items.size(), 0u);
    ASSERT_EQ(area->point_lights->items.size(), 1u);
    EXPECT_EQ(area->point_lights->items[0].asObject(), a.get());
    // The plain light joins no list.
    rt::make<render::Light>(1, 1, 1, 0)->addToArea(where);
    EXPECT_EQ(area->point_lights->items.size() + area->spot_lights->items.size(), 1u);
}

// Fields a script cleared by name are null references when the light next moves.
TEST_F(LightTest, ClearedFieldsAreNullReferences) {
    // A fresh spot for each field keeps exactly one reference null at a time, so each field is
    // shown to raise the error by itself.
    for (const char* field : {"direction", "tangent", "binormal", "matrix", "inverseMatrix", "color"}) {
        const rt::Dynamic spot = rt::Dynamic(rt::make<SpotLight>(rt::Dynamic(), 1, 1, 1, 1));
        rt::writeMember(spot, field, rt::Dynamic(), true);
        EXPECT_EQ(nullError([&] { call(spot, "updateMatrix"); }), "Null Object Reference") << field;
    }
    const rt::Dynamic point = rt::Dynamic(rt::make<PointLight>(1, 1, 1, 0.0));
    EXPECT_EQ(nullError([&] { call(point, "setPosition", {rt::Dynamic()}); }), "Null Object Reference");
    auto broken = at(0, 0, 0);
    // The carrier itself is present here and only its rotation is missing, unlike the null carrier
    // given to the point light above.
    broken->rotation = nullptr;
    EXPECT_EQ(nullError([&] { rt::make<SpotLight>(rt::Dynamic(), 1, 1, 1, 1)->setPosition(broken); }),
              "Null Object Reference");
}

}  // namespace
}  // namespace world::testing
