/*
 * Checks an orientation that stores two axes, v and w, and derives the third, u, when asked. The
 * tests cover turning, aiming, rescaling and copying it, and the matrices and point transforms
 * built from it. Derived vectors such as u and the viewing direction are written to one shared
 * static point, so a result has to be read before the next such call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MatrixSupport.h"
#include "quonda/renderer/Basis.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using test::expectElements;
using test::expectXYZ;
using testsupport::expectScriptError;

TEST(Basis, NewIsIdentity) {
    auto b = rt::make<Basis>();
    auto u = b->getU();
    EXPECT_EQ(u.get(), Basis::tmp().get());
    expectXYZ(*u, 1, 0, 0, 0);
    expectXYZ(*b->getV(), 0, 1, 0, 0);
    expectXYZ(*b->getW(), 0, 0, 1, 0);
    EXPECT_EQ(b->getV().get(), b->v.get());
    // This overwrites the point that u refers to, so u no longer holds the axis from here on.
    auto dir = b->getDir();
    EXPECT_EQ(dir.get(), Basis::tmp().get());
    expectXYZ(*dir, 0, -1, 0, 0);
    EXPECT_EQ(dir->w, 1);
}

TEST(Basis, ElementaryRotationsTurnAboutOwnAxes) {
    struct Case {
        void (Basis::*turn)(double);
        double v[3], w[3];
    };
    // Each row is a quarter turn from the identity: pan leaves w in place, roll leaves v in place,
    // and tilt moves both, since it turns about u.
    const Case cases[] = {
        {&Basis::pan, {-1, 0, 0}, {0, 0, 1}},
        {&Basis::tilt, {0, 0, 1}, {0, -1, 0}},
        {&Basis::roll, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new basis for each case keeps the turns from adding up.
        auto b = rt::make<Basis>();
        (b.get()->*c.turn)(std::numbers::pi / 2);
        expectXYZ(*b->v, c.v[0], c.v[1], c.v[2]);
        expectXYZ(*b->w, c.w[0], c.w[1], c.w[2]);
        EXPECT_EQ(b->v->w, 1);
        EXPECT_EQ(b->w->w, 1);
    }
}

TEST(Basis, MatricesFromTheIdentity) {
    auto b = rt::make<Basis>();
    auto pos = rt::make<Point>(1, 2, 3);
    // The position lands in elements 12 to 14; with no rotation, the inverse only negates it.
    expectElements(*b->getMatrix(nullptr, pos.get()), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0);
    expectElements(*b->getInverseMatrix(nullptr, pos.get()), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}, 0);

    // Into a caller's matrix: all 16 values are overwritten.
    auto out = rt::make<Mat4>();
    // Filled with 7 beforehand, so an element that getMatrix failed to write would show.
    for (int32_t k = 0; k < 16; ++k) out->_set(k, 7);
    EXPECT_EQ(b->getMatrix(out.get()).get(), out.get());
    EXPECT_TRUE(out->isIdentity());
}

TEST(Basis, MatrixAndInverseCompose) {
    auto b = rt::make<Basis>();
    b->pan(0.4);
    b->tilt(-1.1);
    b->roll(2.3);
    auto pos = rt::make<Point>(-3, 0.5, 8);
    auto m = b->getMatrix(nullptr, pos.get());
    // append changes m in place, leaving the product of the matrix and its inverse, which is the
    // identity up to rounding.
    m->append(b->getInverseMatrix(nullptr, pos.get()).get());
    expectElements(*m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-12);

    // transform then inverseTransform restores x, y, z; w is never touched.
    auto p = rt::make<Point>(0.3, -4, 2, 5);
    b->transform(p.get());
    b->inverseTransform(p.get());
    expectXYZ(*p, 0.3, -4, 2);
    EXPECT_EQ(p->w, 5);
}

TEST(Basis, LookToAims) {
    auto b = rt::make<Basis>();
    // The eye comes first, then the target. The distance of 5 drops out, as the axes are unit
    // length.
    b->lookTo(0, 0, 0, 0, 5, 0);
    expectXYZ(*b->getU(), -1, 0, 0);
    expectXYZ(*b->v, 0, -1, 0);
    expectXYZ(*b->w, 0, 0, 1);
    expectXYZ(*b->getDir(), 0, 1, 0);
    // p1 holds the eye-minus-target direction afterwards.
    expectXYZ(*Basis::p1(), 0, -1, 0);

    // Here v equals the viewing direction, while for the target on the y axis it was the opposite.
    // Code that needs the direction should call getDir rather than derive it from v.
    b->lookTo(0, 0, 0, 3, 0, 0);
    expectXYZ(*b->getU(), 0, -1, 0);
    expectXYZ(*b->v, 1, 0, 0);
    expectXYZ(*b->w, 0, 0, 1);
    expectXYZ(*b->getDir(), 1, 0, 0);

    // Straight down: the horizontal axis is undefined.
    b->lookTo(0, 0, 5, 0, 0, 0);
    // No error is raised for this case; the result shows up only as a non-finite component in v or
    // w.
    EXPECT_FALSE(std::isfinite(b->v->x) && std::isfinite(b->w->x));
}

TEST(Basis, ScratchPointIsShared) {
    auto b = rt::make<Basis>();
    auto first = b->getU();
    b->pan(std::numbers::pi / 2);
    auto second = b->getU();
    EXPECT_EQ(first.get(), second.get());
    // Read through the first reference, yet it shows the axis after the pan, because the second
    // getU wrote to the same point.
    expectXYZ(*first, 0, 1, 0);

    // With tmp gone, getU falls back to a new point.
    rt::Ref<Point> saved = Basis::tmp();
    Basis::tmp() = nullptr;
    auto fresh = b->getU();
    ASSERT_TRUE(fresh);
    expectXYZ(*fresh, 0, 1, 0);
    // The point is static and shared by all bases, so it is put back for later use.
    Basis::tmp() = saved;
}

TEST(Basis, NormalizeOnlyRescales) {
    auto b = rt::make<Basis>();
    b->v->set(0, 2, 0, 3);
    b->w->set(2, 0, 0, 4);
    b->normalize();
    expectXYZ(*b->v, 0, 1, 0, 0);
    expectXYZ(*b->w, 1, 0, 0, 0);
    EXPECT_EQ(b->v->w, 3);
    EXPECT_EQ(b->w->w, 4);

    auto c = rt::make<Basis>();
    // Each axis is rescaled on its own: v becomes about (0.707, 0.707, 0) and w stays (1, 0, 0),
    // so their dot product is the square root of 0.5 and not 0.
    c->v->set(1, 1, 0, 1);  // not perpendicular to w after normalising
    c->w->set(1, 0, 0, 1);
    c->normalize();
    EXPECT_NEAR(Point::dot(c->v.get(), c->w.get()), std::sqrt(0.5), 1e-15);
}

TEST(Basis, CopyAndNulls) {
    auto a = rt::make<Basis>();
    a->tilt(0.3);
    a->v->w = 6;
    auto b = rt::make<Basis>();
    b->copy(a.get());
    expectXYZ(*b->v, a->v->x, a->v->y, a->v->z, 0);
    EXPECT_EQ(b->v->w, 6);
    // The values are copied into b's own point, so later turns of one basis do not move the other.
    EXPECT_NE(b->v.get(), a->v.get());

    const char* nor = "Null Object Reference";
    expectScriptError([&] { b->copy(nullptr); }, nor);
    expectScriptError([&] { b->transform(nullptr); }, nor);
    expectScriptError([&] { b->inverseTransform(nullptr); }, nor);
    // identity writes into the existing points and does not create a missing one, hence the error.
    b->v = nullptr;
    expectScriptError([&] { b->identity(); }, nor);
}

}  // namespace
}  // namespace quonda::renderer
