#include <gtest/gtest.h>

#include <limits>

#include "MatrixSupport.h"
#include "quonda/renderer/Mat4base.h"
#include "support/ScriptError.h"

namespace quonda::renderer {
namespace {

using test::elems;
using test::expectElements;
using testsupport::expectScriptError;

std::size_t lengthOf(const Mat4base& m) {
    return m.matrix->items.size();
}

TEST(Mat4base, ConstructionCopiesOrShares) {
    expectElements(*rt::make<Mat4base>(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
    expectElements(*rt::make<Mat4base>(rt::Ref<ElementArray>(), false),
                   {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
    // A short list keeps the identity's values in the remaining places.
    expectElements(*rt::make<Mat4base>(elems({1, 2, 3})), {1, 2, 3, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0);
    // Beyond 16 values are ignored.
    auto twenty = elems({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    auto copied = rt::make<Mat4base>(twenty);
    EXPECT_EQ(lengthOf(*copied), 16u);
    expectElements(*copied, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0);

    // Without copying the list is shared, whatever its length.
    auto three = elems({1, 2, 3});
    auto shared = rt::make<Mat4base>(three, false);
    EXPECT_EQ(shared->matrix.get(), three.get());
    three->items[1] = 9;
    EXPECT_EQ(shared->_get(1), 9);
    EXPECT_EQ(lengthOf(*shared), 3u);
}

TEST(Mat4base, ElementAccessPadsAndGrows) {
    auto m = rt::make<Mat4base>(elems({1, 2, 3}), false);
    EXPECT_EQ(m->_get(-1), 0);
    EXPECT_EQ(m->_get(3), 0);
    m->_set(-1, 5);
    EXPECT_EQ(lengthOf(*m), 3u);
    m->_set(6, 7);
    EXPECT_EQ(lengthOf(*m), 7u);
    expectElements(*m, {1, 2, 3, 0, 0, 0, 7}, 0);

    auto t = rt::make<Mat4base>();
    t->set(3, 1, 42);
    EXPECT_EQ(t->_get(13), 42);
    EXPECT_EQ(t->get(3, 1), 42);
    EXPECT_EQ(t->get(3, 0), 0);
    // 4 * i + j in wrapping integer arithmetic: a huge index lands negative and is ignored.
    t->set(0x40000000, 0, 1);
    EXPECT_EQ(lengthOf(*t), 16u);
}

TEST(Mat4base, SetArFillsMissingWithZeros) {
    auto m = rt::make<Mat4base>();
    m->setAr(elems({1, 2, 3}).get());
    expectElements(*m, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    m->identity();
    EXPECT_TRUE(m->isIdentity());
}

TEST(Mat4base, IdentityTestReadsFifteenElementListAsPadded) {
    auto m = rt::make<Mat4base>(elems({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}), false);
    EXPECT_FALSE(m->isIdentity());
    auto nan = elems({std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(Mat4base::matrixEquals(nan.get(), nan.get()));
}

TEST(Mat4base, CopyAndEqualsKeepListsSeparate) {
    auto a = rt::make<Mat4base>(elems({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}));
    auto b = rt::make<Mat4base>();
    EXPECT_FALSE(b->equals(a.get()));
    b->copy(a.get());
    EXPECT_TRUE(b->equals(a.get()));
    EXPECT_NE(b->matrix.get(), a->matrix.get());

    auto d = elems({});
    Mat4base::readMatrix(d.get(), a.get());
    EXPECT_EQ(d->items.size(), 16u);
    EXPECT_EQ(d->items[12], 5);
    Mat4base::writeMatrix(b.get(), elems({1}).get());
    expectElements(*b, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
}

TEST(Mat4base, InPlaceProductInBothOrders) {
    const auto& id = Mat4base::IDENTITY_MATRIX();
    // A rotation about z by 90 degrees and a translation (5, 6, 7).
    auto rot = elems({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    auto tr = elems({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});

    auto m = rt::make<Mat4base>(rot);
    m->multiplyThis(id.get());
    m->multiplyThis(id.get(), true);
    EXPECT_TRUE(m->equals(rt::make<Mat4base>(rot).get()));

    // After: the translation is applied after the rotation, so it stays as given.
    m->multiplyThis(tr.get());
    expectElements(*m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}, 0);

    // Before: the translation is rotated first, R * t = (-6, 5, 7).
    auto n = rt::make<Mat4base>(rot);
    n->multiplyThis(tr.get(), true);
    expectElements(*n, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -6, 5, 7, 1}, 0);

    // multiplyCopy(a, b) equals a.multiplyThis(b) and leaves a alone.
    auto p = Mat4base::multiplyCopy(rot.get(), tr.get());
    EXPECT_TRUE(Mat4base::matrixEquals(p.get(), m->matrix.get()));
    EXPECT_EQ(rot->items[12], 0);
}

TEST(Mat4base, ProductOfShortAndAliasedLists) {
    // A short receiver grows to 16 and reads its missing elements as 0.
    auto shortList = elems({2});
    auto m = rt::make<Mat4base>(shortList, false);
    m->multiplyThis(Mat4base::IDENTITY_MATRIX().get());
    EXPECT_EQ(lengthOf(*m), 16u);
    expectElements(*m, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);

    // Squaring in place reads the operand as it is being rewritten; a diagonal
    // matrix is untouched by that, so the exact square comes out.
    auto sq = rt::make<Mat4base>(elems({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
    sq->multiplyThis(sq->matrix.get());
    expectElements(*sq, {4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 16, 0, 0, 0, 0, 1}, 0);
}

TEST(Mat4base, TextAndNulls) {
    EXPECT_EQ(rt::make<Mat4base>()->toString().str(), "4x4 [1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]");
    EXPECT_EQ(rt::make<Mat4base>(elems({0.1, 1e20}), false)->toString().str(), "4x4 [0.1,1e+20]");

    auto m = rt::make<Mat4base>();
    const char* nor = "Null Object Reference";
    expectScriptError([&] { m->multiplyThis(nullptr); }, nor);
    expectScriptError([&] { m->copy(nullptr); }, nor);
    expectScriptError([&] { m->setAr(nullptr); }, nor);
    expectScriptError([&] { Mat4base::setMatrix(nullptr, m->matrix.get()); }, nor);
    expectScriptError([&] { Mat4base::multiplyCopy(m->matrix.get(), nullptr); }, nor);
    m->matrix = nullptr;
    expectScriptError([&] { m->identity(); }, nor);
    expectScriptError([&] { m->_get(0); }, nor);
    expectScriptError([&] { m->isIdentity(); }, nor);
}

}  // namespace
}  // namespace quonda::renderer
