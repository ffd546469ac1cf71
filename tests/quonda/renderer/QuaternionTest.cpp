/*
 * Checks Quaternion's rotations, products, interpolation and conversions to angles, matrices and a
 * Basis. Many cases start from the euler helper and compare either components or the effect on a
 * point, so the sense of rotation and the order of products are fixed by worked positions. Outputs
 * are tried new, given and aliased to an operand. Basis::tmp() is state shared by the cases:
 * getDir without an output returns it, and the last case takes it away and puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MatrixSupport.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Quaternion.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using test::expectPoint;
using testsupport::expectScriptError;
constexpr double kEps = 1e-12;

// Compares component by component, so q and -q differ here although they stand for the same
// rotation. An eps of 0 demands exact values.
void expectQuat(const Quaternion& q, double w, double x, double y, double z, double eps = kEps) {
    EXPECT_NEAR(q.w, w, eps);
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
}

rt::Ref<Quaternion> euler(double ax, double ay, double az) {
    auto q = rt::make<Quaternion>();
    q->setEuler(ax, ay, az);
    return q;
}

TEST(Quaternion, IdentityLeavesPointsAndLooksAlongMinusY) {
    auto q = rt::make<Quaternion>();
    expectQuat(*q, 1, 0, 0, 0, 0);
    EXPECT_EQ(q->toString().str(), "[1;0,0,0]");
    auto p = rt::make<Point>(1, 2, 3, 4);
    q->transform(p.get());
    expectPoint(*p, 1, 2, 3, 4, 0);
    q->invTransform(p.get());
    expectPoint(*p, 1, 2, 3, 4, 0);

    auto dir = q->getDir();
    // Without an output the result is the shared point, so a caller must use or copy it before the
    // next call that writes there.
    EXPECT_EQ(dir.get(), Basis::tmp().get());
    expectPoint(*dir, 0, -1, 0, 1, 0);
}

TEST(Quaternion, QuarterTurnAboutZ) {
    auto q = euler(0, 0, std::numbers::pi / 2);
    // Half the angle goes in: cos and sin of pi/4 are both sqrt(0.5).
    expectQuat(*q, std::sqrt(0.5), 0, 0, std::sqrt(0.5));
    auto p = rt::make<Point>(1, 0, 0, 1);
    q->transform(p.get());
    expectPoint(*p, 0, -1, 0, 1);
    auto out = rt::make<Point>();
    EXPECT_EQ(q->getDir(out.get()).get(), out.get());
    // transform would turn (0, -1, 0) into (-1, 0, 0) here, so getDir, with (1, 0, 0), follows the
    // inverse rotation of minus Y.
    expectPoint(*out, 1, 0, 0, 1);
}

TEST(Quaternion, EulerRoundTripAndClamp) {
    auto out = rt::make<Point>(0, 0, 0, 9);
    euler(0.3, 0.4, -1.1)->getEuler(out.get());
    expectPoint(*out, 0.3, 0.4, -1.1, 9);

    // At the pole the asin argument reaches +-1 (up to rounding) and is clamped.
    euler(0, std::numbers::pi / 2, 0)->getEuler(out.get());
    // asin is steep near 1: an error of 1e-16 in its argument moves the angle by about 1.5e-8, so
    // kEps would be too tight. Only y is checked, as the other two angles are not separately
    // determined at the pole.
    EXPECT_NEAR(out->y, std::numbers::pi / 2, 1e-7);
    euler(0, -std::numbers::pi / 2, 0)->getEuler(out.get());
    EXPECT_NEAR(out->y, -std::numbers::pi / 2, 1e-7);
    auto beyond = rt::make<Quaternion>(1, 0, 1, 0);  // not unit: s = 2
    beyond->getEuler(out.get());
    // asin(2) would be NaN; clamped to 1 it gives pi/2.
    EXPECT_EQ(out->y, std::numbers::pi / 2);

    expectScriptError([&] { beyond->getEuler(nullptr); }, "Null Object Reference");
}

TEST(Quaternion, InterpolationTakesTheShorterArc) {
    auto a = rt::make<Quaternion>();
    auto b = euler(0, 0, std::numbers::pi / 2);
    // Halfway is a turn of pi/4: cos(pi/8) = 0.92388 and sin(pi/8) = 0.38268.
    expectQuat(*Quaternion::interp(a.get(), b.get(), 0.5), 0.9238795325112867, 0, 0, 0.3826834323650898);

    // t = 0 on the slerp branch gives a exactly.
    auto start = Quaternion::interp(a.get(), b.get(), 0);
    EXPECT_EQ(start->w, 1);
    EXPECT_EQ(start->z, 0);

    // Towards -q the negation is undone: q for every t.
    auto q = euler(0.2, -0.5, 1.3);
    auto negQ = rt::make<Quaternion>(-q->w, -q->x, -q->y, -q->z);
    for (double t : {0.0, 0.25, 0.5, 1.0, 1.5}) {
        expectQuat(*Quaternion::interp(q.get(), negQ.get(), t), q->w, q->x, q->y, q->z);
    }
    // The operand itself stays as it was.
    EXPECT_LT(negQ->w, 0);

    // Nearly equal quaternions blend linearly (no acos): the midpoint of the components.
    auto c = rt::make<Quaternion>(1, 0, 0, 0);
    auto d = rt::make<Quaternion>(0.99999, 0.001, 0, 0);
    // The angle is about 0.0045 radians, and slerp would divide by its sine. The result is not
    // brought back to unit length, which the 1e-15 tolerance would reveal.
    expectQuat(*Quaternion::interp(c.get(), d.get(), 0.5), 0.999995, 0.0005, 0, 0, 1e-15);
}

TEST(Quaternion, InterpolationIntoAnOperand) {
    auto a = rt::make<Quaternion>();
    auto b = euler(0, 0, std::numbers::pi / 2);
    // Worked out into a new object first, since the calls below overwrite an operand; the
    // tolerance of 0 then demands identical results.
    auto expected = Quaternion::interp(a.get(), b.get(), 0.3);
    auto r = Quaternion::interp(a.get(), b.get(), 0.3, a.get());
    EXPECT_EQ(r.get(), a.get());
    expectQuat(*a, expected->w, expected->x, expected->y, expected->z, 0);

    auto a2 = rt::make<Quaternion>();
    Quaternion::interp(a2.get(), b.get(), 0.3, b.get());
    expectQuat(*b, expected->w, expected->x, expected->y, expected->z, 0);
}

TEST(Quaternion, ProductAppliesLeftOperandFirst) {
    auto a = euler(0.3, 0, 0.7), b = euler(-0.2, 1.1, 0.4);
    auto ab = a->mult(b.get());
    auto p1 = rt::make<Point>(0.5, -1, 2);
    auto p2 = rt::make<Point>(0.5, -1, 2);
    ab->transform(p1.get());
    a->transform(p2.get());
    b->transform(p2.get());
    expectPoint(*p1, p2->x, p2->y, p2->z, 1);

    // out may be the receiver.
    auto copyA = rt::make<Quaternion>(a->w, a->x, a->y, a->z);
    EXPECT_EQ(copyA->mult(b.get(), copyA.get()).get(), copyA.get());
    // Exact agreement shows that no component of the receiver is overwritten while the product
    // still needs it.
    expectQuat(*copyA, ab->w, ab->x, ab->y, ab->z, 0);
}

TEST(Quaternion, MatricesAndBasis) {
    auto id = rt::make<Quaternion>();
    auto pos = rt::make<Point>(1, 0, 0);
    auto m = id->getMatrix(nullptr, pos.get());
    EXPECT_EQ(m->_get(12), 1);
    EXPECT_EQ(m->_get(13), 0);
    EXPECT_EQ(m->_get(14), 0);
    auto inv = id->getInverseMatrix(nullptr, pos.get());
    EXPECT_EQ(inv->_get(12), -1);

    // getMatrix maps v to M(v + pos); the inverse matrix undoes it.
    auto q = euler(0.4, -0.3, 1.2);
    auto target = rt::make<Mat4>();
    auto p = rt::make<Point>(2, 3, -1);
    EXPECT_EQ(q->getMatrix(target.get(), p.get()).get(), target.get());
    auto v = rt::make<Point>(0.5, 0.25, 4);
    auto moved = target->mul(v.get());
    // This is v + pos before the rotation: 0.5 + 2, 0.25 + 3 and 4 - 1.
    auto expected = rt::make<Point>(2.5, 3.25, 3);
    q->transform(expected.get());
    expectPoint(*moved, expected->x, expected->y, expected->z, 1);
    auto back = q->getInverseMatrix(nullptr, p.get())->mul(moved.get());
    expectPoint(*back, 0.5, 0.25, 4, 1);

    auto basis = id->toBasis();
    expectPoint(*basis->v, 0, 1, 0, 1, 0);
    expectPoint(*basis->w, 0, 0, 1, 1, 0);
    // Into an existing basis, leaving the axes' fourth components alone.
    auto b = rt::make<Basis>();
    b->v->w = 7;
    euler(0, 0, std::numbers::pi / 2)->toBasis(b.get());
    expectPoint(*b->v, 1, 0, 0, 7);
}

TEST(Quaternion, FuzzyEqualityAndNulls) {
    auto q = euler(0.1, 0.2, 0.3);
    auto negQ = rt::make<Quaternion>(-q->w, -q->x, -q->y, -q->z);
    EXPECT_TRUE(q->equalsFuzzy(q.get(), 1e-9));
    // A caller who compares rotations must allow for the opposite sign.
    EXPECT_FALSE(q->equalsFuzzy(negQ.get(), 0.1));
    EXPECT_EQ(rt::make<Quaternion>(0.5, 1, -2, 1e20)->toString().str(), "[0.5;1,-2,1e+20]");

    const char* nor = "Null Object Reference";
    expectScriptError([&] { q->mult(nullptr); }, nor);
    expectScriptError([&] { q->transform(nullptr); }, nor);
    expectScriptError([&] { Quaternion::interp(q.get(), nullptr, 0.5); }, nor);
    expectScriptError([&] { q->copy(nullptr); }, nor);
    // Outputs reached through a missing part: a basis without an axis, a matrix without
    // elements, the shared scratch point taken away.
    auto noAxis = rt::make<Basis>();
    noAxis->w = nullptr;
    expectScriptError([&] { q->toBasis(noAxis.get()); }, nor);
    auto noElements = rt::make<Mat4>();
    noElements->matrix = nullptr;
    expectScriptError([&] { q->getMatrix(noElements.get()); }, nor);
    expectScriptError([&] { q->getInverseMatrix(noElements.get()); }, nor);
    // saved keeps the shared point alive while the slot is null; it must go back, as other cases
    // compare with it or write to it.
    const rt::Ref<Point> saved = Basis::tmp();
    Basis::tmp() = nullptr;
    expectScriptError([&] { q->getDir(); }, nor);
    Basis::tmp() = saved;
}

}  // namespace
}  // namespace quonda::renderer
