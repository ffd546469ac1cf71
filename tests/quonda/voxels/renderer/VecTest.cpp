/*
 * Runs one set of tests on both Vec2 and Vec3 to pin down when they send "updated" and how they
 * copy their values. The Shape adapters give both types the same three-component calls, and the
 * typed fixture registers the classes and records what a listener saw. Each test attaches its
 * listener after building the vector, so seen holds only later changes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "quonda/common/Register.h"
#include "quonda/event/Register.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Register.h"
#include "quonda/voxels/renderer/Register.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace quonda::voxels::renderer {
namespace {

// Both vectors behave alike; each test runs on both through these adapters.
template <class V>
struct Shape;
// The third component is accepted and dropped, so expected values built with S::make(5, 6, 3)
// become (5, 6) here and (5, 6, 3) for Vec3.
template <>
struct Shape<Vec2> {
    static rt::Ref<Vec2> make(double x, double y, double) { return rt::make<Vec2>(x, y); }
    static void set(Vec2& v, double x, double y, double) { v.set(x, y); }
    static std::vector<double> of(const Vec2& v) { return {v.x, v.y}; }
    static const char* name() { return "com.brellwick.quonda.voxels.renderer.Vec2"; }
};
template <>
struct Shape<Vec3> {
    static rt::Ref<Vec3> make(double x, double y, double z) { return rt::make<Vec3>(x, y, z); }
    static void set(Vec3& v, double x, double y, double z) { v.set(x, y, z); }
    static std::vector<double> of(const Vec3& v) { return {v.x, v.y, v.z}; }
    static const char* name() { return "com.brellwick.quonda.voxels.renderer.Vec3"; }
};

template <class V>
class VecTest : public ::testing::Test {
protected:
    void SetUp() override {
        common::registerClasses();
        event::registerClasses();
        quonda::renderer::registerClasses();
        registerClasses();
    }
    // Counts "updated" events on v and records the values a listener saw.
    void listen(V& v) {
        // The listener keeps references to the fixture and to v, so v must stay alive for as long
        // as events can reach it.
        v.addEventListener(rt::String("updated"), rt::makeFunction(
                                                      [this, &v](rt::Args) {
                                                          // The values are copied at the moment of the event,
                                                          // so a listener called halfway through a set would
                                                          // record a mix of old and new components.
                                                          seen.push_back(Shape<V>::of(v));
                                                          return rt::Dynamic();
                                                      },
                                                      1));
    }
    std::vector<std::vector<double>> seen;
};

using VecTypes = ::testing::Types<Vec2, Vec3>;
TYPED_TEST_SUITE(VecTest, VecTypes);

TYPED_TEST(VecTest, SetAnnouncesOnlyChangesWithTheWholeNewValue) {
    using S = Shape<TypeParam>;
    auto v = S::make(1, 2, 3);
    this->listen(*v);
    S::set(*v, 1, 2, 3);
    EXPECT_TRUE(this->seen.empty());
    S::set(*v, 5, 6, 3);  // listeners see every component already stored
    ASSERT_EQ(this->seen.size(), 1u);
    EXPECT_EQ(this->seen[0], S::of(*S::make(5, 6, 3)));
    v->x = 9;  // a direct write announces nothing until update
    EXPECT_EQ(this->seen.size(), 1u);
    v->update();
    EXPECT_EQ(this->seen.size(), 2u);
}

TYPED_TEST(VecTest, ANotANumberComponentAlwaysCountsAsAChange) {
    using S = Shape<TypeParam>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto v = S::make(nan, 0, 0);
    this->listen(*v);
    // NaN compares unequal even to itself, so setting the same values twice gives two events.
    S::set(*v, nan, 0, 0);
    S::set(*v, nan, 0, 0);
    EXPECT_EQ(this->seen.size(), 2u);
}

TYPED_TEST(VecTest, CopiesAndClonesKeepTheirOwnListeners) {
    using S = Shape<TypeParam>;
    auto v = S::make(0, 0, 0);
    this->listen(*v);
    v->copyPoint(rt::make<quonda::renderer::Point>(1, 2, 3, 4).get());
    EXPECT_EQ(S::of(*v), S::of(*S::make(1, 2, 3)));
    auto c = v->clone();
    EXPECT_EQ(S::of(*c), S::of(*v));
    S::set(*c, 7, 7, 7);
    // The count of one comes from copyPoint; the change to the clone adds nothing.
    EXPECT_EQ(this->seen.size(), 1u);  // only v's own change
    // The source holds (7, 7, 7) and v holds (1, 2, 3), so the copy is a real change and is
    // announced.
    v->copy(c.get());
    EXPECT_EQ(this->seen.size(), 2u);
    EXPECT_EQ(S::of(*v), S::of(*S::make(7, 7, 7)));
}

TYPED_TEST(VecTest, ByNameMissingComponentsAreZeroAndWritesAnnounceNothing) {
    using S = Shape<TypeParam>;
    // The second argument is null and a third is not passed, so Vec3 shows both kinds of missing
    // component becoming 0.
    const rt::Dynamic made =
        rt::createInstance(rt::ClassRegistry::find(S::name()), std::vector<rt::Dynamic>{rt::Dynamic(4), rt::Dynamic()});
    auto* v = made.as<TypeParam>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(S::of(*v), S::of(*S::make(4, 0, 0)));
    this->listen(*v);
    // A write by name stores the field just as v->x = 9 does, without going through set, so the
    // caller has to call update.
    rt::writeMember(made, "x", rt::Dynamic(2.5), false);
    EXPECT_EQ(v->x, 2.5);
    EXPECT_TRUE(this->seen.empty());
    rt::callMethod(made, "update", rt::Args());
    EXPECT_EQ(this->seen.size(), 1u);
}

}  // namespace
}  // namespace quonda::voxels::renderer
