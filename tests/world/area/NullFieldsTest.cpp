// Scratch points the area's flights and walk hooks share through statics that scripts can
// write by name: one set to null, or to an object of another class, is made again, and one a
// hook clears in the middle of a step does not reach the rest of that step.

#include <functional>
#include <string>

#include "quonda/renderer/Point.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "support/ScriptError.h"
#include "world/info/Icon.h"
#include "world/area/Projectile.h"
#include "world/area/Projectiles.h"
#include "world/area/WalkFixture.h"

namespace world::testing {
namespace {

class AreaNullFieldsTest : public WalkTest {
protected:
    static void writeStatic(const char* cls, const char* field, const rt::Dynamic& v) {
        rt::writeMember(classValue(cls), field, v, true);
    }
    static bool holdsObject(const char* cls, const char* field) {
        return read(classValue(cls), field).asObject() != nullptr;
    }
    // A flight straight down from (x, y, z) at one cell a step.
    rt::Ref<Projectile> fireDown(double x, double y, double z, const rt::Dynamic& filter = rt::Dynamic()) {
        a->fireProjectile(rt::Dynamic(rt::make<rt::AnonObj>()), rt::Dynamic(), rt::Dynamic(rt::make<Icon>()), x, y, z,
                          rt::Dynamic(rt::make<quonda::renderer::Point>(0, 0, -1)), 1, 10, filter, rt::Dynamic());
        return rt::Ref<Projectile>(a->projectiles->projectiles->items.back().as<Projectile>());
    }
};

TEST_F(AreaNullFieldsTest, ClearedScratchPointsAreMadeAgain) {
    rt::Ref<BaseObject> door = boxObject(9, 9, 1, 10, 10, 3, 8, 2);
    setHook(*door, "canEnter", rt::makeFunction([](rt::Args) { return rt::Dynamic(1); }, 2));
    struct Case {
        const char* cls;
        const char* field;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"world.Projectiles", "from",
         [&] {
             rt::Ref<Projectile> p = fireDown(3.5, 3.5, 6.5);
             a->projectiles->step(1);
             EXPECT_DOUBLE_EQ(p->z, 5.5);
         }},
        {"world.Projectiles", "to",
         [&] {
             rt::Ref<Projectile> p = fireDown(4.5, 3.5, 6.5);
             a->projectiles->step(1);
             EXPECT_DOUBLE_EQ(p->z, 5.5);
         }},
        {"world.BaseObject", "__point", [&] { EXPECT_TRUE(a->canEnter(9, 9, 1, 2)); }},
    };
    const rt::Dynamic replacements[] = {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())};
    for (const Case& c : cases) {
        for (const rt::Dynamic& r : replacements) {
            writeStatic(c.cls, c.field, r);
            EXPECT_EQ(testsupport::scriptErrorOf(c.run), "(no error)") << c.cls << "." << c.field;
            EXPECT_TRUE(holdsObject(c.cls, c.field)) << c.cls << "." << c.field;
        }
    }
}

// A filter that clears the flight's end point while the hit test runs: the step still ends
// where the flight was going.
TEST_F(AreaNullFieldsTest, PointsClearedDuringTheHitTestAreKeptForTheStep) {
    boxObject(8, 8, 2, 9, 9, 3, 0, 0)->body->getShape(0)->setCollisionMask(0x80);
    int asked = 0;
    rt::Ref<Projectile> p = fireDown(8.5, 8.5, 4.5,
                                     rt::makeFunction(
                                         [&](rt::Args) {
                                             ++asked;
                                             writeStatic("world.Projectiles", "from", rt::Dynamic());
                                             writeStatic("world.Projectiles", "to", rt::Dynamic());
                                             return rt::Dynamic(false);
                                         },
                                         1));
    a->projectiles->step(1);
    a->projectiles->step(1);
    EXPECT_GT(asked, 0);
    EXPECT_DOUBLE_EQ(p->z, 2.5);
}

}  // namespace
}  // namespace world::testing
