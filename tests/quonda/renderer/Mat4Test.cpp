/*
 * Exercises 4x4 matrices through point transforms, inverses, products in both orders, the
 * perspective layout and null operands. A matrix is a flat list of 16 values with the translation
 * in elements 12 to 14, and points multiply it as row vectors, so in a product the left matrix
 * acts first. Results are compared with values worked out by hand or with the same transform done
 * in separate steps. Comparisons use a small tolerance where rounding enters and a tolerance of 0
 * where the arithmetic is exact. Each test builds its own matrices, so the order of the tests does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MatrixSupport.h"
#include "quonda/renderer/Mat4.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using test::elems;
using test::expectElements;
using test::expectPoint;
using testsupport::expectScriptError;

// Gives a matrix that moves a point with w = 1 by (x, y, z).
rt::Ref<Mat4> translation(double x, double y, double z) {
    auto m = rt::make<Mat4>();
    m->setTranslate(x, y, z);
    return m;
}

// A general transform: rotation, scale and translation mixed.
rt::Ref<Mat4> sample() {
    // Each group of four is one row; the last holds the translation (3, -1, 4). The fourth column
    // is 0, 0, 0, 1, so w passes through unchanged.
    return rt::make<Mat4>(elems({0.8, 0.3, -0.2, 0, -0.4, 1.1, 0.5, 0, 0.25, -0.6, 2, 0, 3, -1, 4, 1}));
}

TEST(Mat4, TransformsPointsWithoutDividing) {
    auto t = translation(1, 2, 3);
    auto p = rt::make<Point>(4, 5, 6, 1);
    // By default mul() returns a new point and leaves its operand alone; passing false below
    // writes the result into the operand and returns that same object.
    auto moved = t->mul(p.get());
    expectPoint(*moved, 5, 7, 9, 1, 0);
    expectPoint(*p, 4, 5, 6, 1, 0);

    auto same = t->mul(p.get(), false);
    EXPECT_EQ(same.get(), p.get());
    expectPoint(*p, 5, 7, 9, 1, 0);

    auto proj = Mat4::perspective(1.2, 1.5, 1, 10);
    auto clip = proj->mul(rt::make<Point>(0.5, -4, 0.25, 1).get());
    // Element 7 is -1 and is the one nonzero entry feeding w, so w = -(-4) = 4. It stays 4 because
    // mul() does not divide by it.
    EXPECT_EQ(clip->w, 4);  // -y
}

TEST(Mat4, RotationPartIgnoresTranslation) {
    auto t = translation(5, 5, 5);
    // The w of 7 shows that rotate() sets w to 1 instead of carrying the input's value over.
    auto p = rt::make<Point>(1, 0, 0, 7);
    expectPoint(*t->rotate(p.get()), 1, 0, 0, 1, 0);
    auto r = t->rotate(p.get(), false);
    EXPECT_EQ(r.get(), p.get());
    expectPoint(*p, 1, 0, 0, 1, 0);

    // With a rotation block the two are inverse to each other.
    const double c = std::cos(0.7), s = std::sin(0.7);
    // A turn of 0.7 radians about z, plus a translation (3, 4, 5) that neither rotate() nor
    // invRotate() may add.
    auto rot = rt::make<Mat4>(elems({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}));
    auto q = rt::make<Point>(0.3, -2, 1.5, 9);
    auto there = rot->rotate(q.get());
    // x = 0.3 * c + (-2) * (-s), from the first column of the rotation block.
    expectPoint(*there, 0.3 * c + 2 * s, 0.3 * s - 2 * c, 1.5, 1);
    expectPoint(*rot->invRotate(there.get()), 0.3, -2, 1.5, 1);
}

TEST(Mat4, TransposeSwapsOnlyTheUpperLeftBlock) {
    auto m = rt::make<Mat4>(elems({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 5, 6, 7, 1}));
    m->transpose();
    // The 3x3 block is mirrored across its diagonal, while the translation 5, 6, 7 and the fourth
    // column keep their places.
    expectElements(*m, {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 5, 6, 7, 1}, 0);
    m->swap(0, 15);
    EXPECT_EQ(m->_get(0), 1);
    m->swap(0, 12);
    EXPECT_EQ(m->_get(0), 5);
    EXPECT_EQ(m->_get(12), 1);
}

TEST(Mat4, DeterminantAndInverse) {
    EXPECT_EQ(rt::make<Mat4>()->getDeterminant(), 1);
    auto s = rt::make<Mat4>();
    s->setScale(2, 3, 4);
    EXPECT_EQ(s->getDeterminant(), 24);

    // Powers of two have exact reciprocals in binary, so the inverse can be compared with a
    // tolerance of 0.
    s->setScale(2, 4, 8);
    EXPECT_TRUE(s->invert());
    expectElements(*s, {0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1}, 0);

    // The product of the old and new matrices is the identity.
    auto m = sample();
    // invert() overwrites its receiver, so it runs on a clone and m stays available for the
    // product.
    auto inv = m->clone();
    EXPECT_TRUE(inv->invert());
    auto product = m->mult(inv.get());
    expectElements(*product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-12);
    EXPECT_NEAR(m->getDeterminant() * inv->getDeterminant(), 1, 1e-12);
}

TEST(Mat4, InverseOfAFullMatrix) {
    // Every element non-zero, the projective row included, so each cofactor takes part.
    const auto full = elems({2, 0.5, -1, 0.25, 1, 3, 0.5, -0.5, -0.75, 1, 4, 0.125, 3, -2, 1, 1.5});
    auto m = rt::make<Mat4>(full);
    auto inv = m->clone();
    ASSERT_TRUE(inv->invert());
    const std::initializer_list<double> id = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectElements(*m->mult(inv.get()), id, 1e-12);
    expectElements(*inv->mult(m.get()), id, 1e-12);
    // A point sent through the matrix and back lands where it started, w included.
    auto p = rt::make<Point>(0.3, -1.2, 2.5, 1);
    expectPoint(*inv->mul(m->mul(p.get()).get()), 0.3, -1.2, 2.5, 1, 1e-12);
}

TEST(Mat4, InverseRefusesNearlySingular) {
    // The matrix is diagonal with ones elsewhere, so its determinant equals the last element. At
    // exactly 1e-11 invert() refuses and leaves the elements untouched; slightly above, it
    // accepts.
    auto m = rt::make<Mat4>(elems({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1e-11}));
    EXPECT_FALSE(m->invert());
    EXPECT_EQ(m->_get(15), 1e-11);
    m->_set(15, 1.0000001e-11);
    EXPECT_TRUE(m->invert());
    // The value is about 1e11, so a tolerance of 1 is still a relative error of only 1e-11.
    EXPECT_NEAR(m->_get(15), 1 / 1.0000001e-11, 1);

    auto nan = rt::make<Mat4>();
    nan->_set(0, std::nan(""));
    // A NaN determinant compares false with any limit, so the check must accept what is above the
    // limit; refusing what is below it would let NaN through.
    EXPECT_FALSE(nan->invert());
    EXPECT_TRUE(std::isnan(nan->_get(0)));
}

TEST(Mat4, AppendAndPrependOrder) {
    auto a = sample();
    auto b = translation(1, -2, 0.5);
    auto p = rt::make<Point>(0.7, 0.2, -1.3, 1);

    // append(b): the old matrix first, then b.
    auto appended = a->clone();
    appended->append(b.get());
    // Nested calls run from the inside out: a first, then b.
    auto viaBoth = b->mul(a->mul(p.get()).get());
    expectPoint(*appended->mul(p.get()), viaBoth->x, viaBoth->y, viaBoth->z, viaBoth->w);

    // prepend(b): b first, then the old matrix.
    auto prepended = a->clone();
    prepended->prepend(b.get());
    auto bFirst = a->mul(b->mul(p.get()).get());
    expectPoint(*prepended->mul(p.get()), bFirst->x, bFirst->y, bFirst->z, bFirst->w);

    // The array variants take the bare element list and must agree with the matrix variants in
    // both orders.
    auto viaArray = a->clone();
    viaArray->appendArray(b->matrix.get());
    EXPECT_TRUE(viaArray->equals(appended.get()));
    viaArray = a->clone();
    viaArray->prependArray(b->matrix.get());
    EXPECT_TRUE(viaArray->equals(prepended.get()));

    // mult leaves the receiver alone and returns b applied after a.
    auto before = a->clone();
    EXPECT_TRUE(a->mult(b.get())->equals(appended.get()));
    EXPECT_TRUE(a->equals(before.get()));
    // clone is independent.
    before->_set(0, 99);
    EXPECT_NE(a->_get(0), 99);
}

TEST(Mat4, PerspectiveLayout) {
    const double fov = 1.1;
    const double f = 1 / std::tan(fov / 2);
    auto a = Mat4::getPerspective(fov, 1, 1, 3);
    const auto& v = a->items;
    ASSERT_EQ(v.size(), 16u);
    EXPECT_DOUBLE_EQ(v[0], f);
    EXPECT_DOUBLE_EQ(v[9], f);
    // With near 1 and far 3, z = -2 * y - 3 and w = -y. At y = -1 that gives -1 / 1 = -1 and at y
    // = -3 it gives 3 / 3 = 1, so depth runs from -1 to 1 along negative y.
    EXPECT_EQ(v[6], -2);
    EXPECT_EQ(v[7], -1);
    EXPECT_EQ(v[14], -3);
    for (int k : {1, 2, 3, 4, 5, 8, 10, 11, 12, 13, 15}) EXPECT_EQ(v[k], 0) << k;
    // m9 is f / aspect here (radians), unlike the camera's own lens.
    EXPECT_DOUBLE_EQ(Mat4::getPerspective(fov, 2, 1, 3)->items[9], f / 2);

    auto m = rt::make<Mat4>();
    m->setPerspective(fov, 1, 1, 3);
    EXPECT_TRUE(Mat4base::matrixEquals(m->matrix.get(), a.get()));
}

TEST(Mat4, TranslateAddsAndLoadZeroFills) {
    auto m = rt::make<Mat4>(elems({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The offset is added straight to elements 12 to 14, giving (1, 0, 0). Had it passed through
    // this quarter turn about z, it would have become (0, 1, 0).
    m->translate(1, 0, 0);
    expectElements(*m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}, 0);
    // A short list is padded with zeros, the diagonal included, so the result is not an identity
    // with two elements replaced.
    m->load(elems({1, 2}).get());
    expectElements(*m, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
}

TEST(Mat4, NullOperands) {
    auto m = rt::make<Mat4>();
    const char* nor = "Null Object Reference";
    expectScriptError([&] { m->mul(nullptr); }, nor);
    expectScriptError([&] { m->append(nullptr); }, nor);
    expectScriptError([&] { m->prependArray(nullptr); }, nor);
    expectScriptError([&] { m->mult(nullptr); }, nor);
    expectScriptError([&] { m->load(nullptr); }, nor);
    // From here the receiver itself has no element list, so these calls fail even with valid
    // arguments. The operand checks come first because they need an intact receiver.
    m->matrix = nullptr;
    expectScriptError([&] { m->invert(); }, nor);
    expectScriptError([&] { m->clone(); }, nor);
    expectScriptError([&] { m->setTranslate(1, 2, 3); }, nor);
}

}  // namespace
}  // namespace quonda::renderer
