/*
 * Pins the arithmetic of the 2D matrix, called directly from C++. The text form lists a, b, c, d,
 * tx, ty, and a point maps to x' = a·x + c·y + tx and y' = b·x + d·y + ty. Much of what is tested
 * is order: which operations act before the existing matrix, which act after it and which leave
 * the translation alone. The rest separates the calls that work in place from those that make new
 * objects, and shows that IDENTITY is shared state which a test must restore.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::renderer::Matrix2D;
using quonda::renderer::Point2D;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::expectScriptError;

namespace {

// Comparing the text checks all six entries at once and also tells -0 from 0, which a numeric
// comparison can't.
std::string text(const rt::Ref<Matrix2D>& m) {
    return m->toString().str();
}

}  // namespace

TEST(Matrix2D, DefaultsAndIdentity) {
    auto m = rt::make<Matrix2D>();
    EXPECT_TRUE(m->isIdentity());
    EXPECT_EQ(text(m), "Matrix2D [1,0,0,1,0,0]");
    m->translate(0, 0);
    EXPECT_TRUE(m->isIdentity());
    // The identity check is exact, with no tolerance for values that are nearly 1.
    EXPECT_FALSE(rt::make<Matrix2D>(1.0000001)->isIdentity());
    Matrix2D::initStatics();
    ASSERT_TRUE(Matrix2D::IDENTITY);
    EXPECT_TRUE(Matrix2D::IDENTITY->isIdentity());
    EXPECT_EQ(text(rt::make<Matrix2D>(1, 0.5, 0, 1, 10, 20)), "Matrix2D [1,0.5,0,1,10,20]");

    m->set(2, 3, 4, 5, 6, 7);
    EXPECT_EQ(text(m), "Matrix2D [2,3,4,5,6,7]");
    m->set(9);  // left-out arguments take the defaults
    EXPECT_EQ(text(m), "Matrix2D [9,0,0,1,0,0]");
    m->identity();
    EXPECT_TRUE(m->isIdentity());
}

TEST(Matrix2D, TranslateHappensBeforeTheMatrix) {
    auto m = rt::make<Matrix2D>();
    m->translate(3, 4);
    EXPECT_EQ(text(m), "Matrix2D [1,0,0,1,3,4]");
    auto s = rt::make<Matrix2D>(2, 0, 0, 2);
    s->translate(3, 4);
    // The offset passes through the linear part first: 2·3 = 6 and 2·4 = 8.
    EXPECT_EQ(text(s), "Matrix2D [2,0,0,2,6,8]");
}

// The opposite side from translate: the factors also multiply the existing offset, so (5,5)
// becomes (10,15).
TEST(Matrix2D, ScaleAppliesAfterTheMatrixTranslationIncluded) {
    auto m = rt::make<Matrix2D>(1, 0, 0, 1, 5, 5);
    m->scale(2, 3);
    EXPECT_EQ(text(m), "Matrix2D [2,0,0,3,10,15]");
}

TEST(Matrix2D, InvertRegularAndSingular) {
    // The determinant is 2·4 = 8, giving 4/8 = 0.5 and 2/8 = 0.25, and the offsets become -6/2 =
    // -3 and -8/4 = -2.
    auto m = rt::make<Matrix2D>(2, 0, 0, 4, 6, 8);
    EXPECT_EQ(m->invert().get(), m.get());
    EXPECT_EQ(text(m), "Matrix2D [0.5,-0,-0,0.25,-3,-2]");
    // The off-diagonal zeros are negated, and that sign is part of the expected result.
    EXPECT_TRUE(std::signbit(m->b));
    EXPECT_TRUE(std::signbit(m->c));

    auto singular = rt::make<Matrix2D>(0, 0, 0, 0, 6, 8);
    EXPECT_EQ(singular->invert().get(), singular.get());
    EXPECT_EQ(text(singular), "Matrix2D [0,0,0,0,-6,-8]");
    // Rank one is singular too: the linear part collapses, the translation is negated.
    auto rankOne = rt::make<Matrix2D>(1, 2, 2, 4, 1, -1);
    // No entry is zero here, but 1·4 − 2·2 = 0, so it's the determinant that decides.
    rankOne->invert();
    EXPECT_EQ(text(rankOne), "Matrix2D [0,0,0,0,-1,1]");

    // A regular inverse undoes the matrix.
    auto g = rt::make<Matrix2D>(1, 2, 3, 5, 7, 11);
    // invert overwrites its object, so the clone keeps g usable for the forward mapping.
    auto inv = g->clone();
    inv->invert();
    auto p = rt::make<Point2D>(-2, 9);
    auto back = inv->transform(g->transform(p.get()).get());
    EXPECT_NEAR(back->x, -2, 1e-12);
    EXPECT_NEAR(back->y, 9, 1e-12);
}

TEST(Matrix2D, ConcatAppliesThisFirstThenTheArgument) {
    auto t = rt::make<Matrix2D>();
    t->translate(1, 0);
    auto s = rt::make<Matrix2D>(2, 0, 0, 2);
    // Moving by 1 and then doubling gives an offset of 2; the other order would leave it at 1.
    // mult returns a new matrix, while concat below changes t itself.
    auto product = t->mult(s.get());
    EXPECT_EQ(text(product), "Matrix2D [2,0,0,2,2,0]");
    EXPECT_EQ(text(t), "Matrix2D [1,0,0,1,1,0]");
    t->concat(s.get());
    EXPECT_EQ(text(t), "Matrix2D [2,0,0,2,2,0]");
    EXPECT_TRUE(t->equals(product.get()));

    // Against a hand-computed general product.
    auto a = rt::make<Matrix2D>(1, 2, 3, 4, 5, 6);
    a->concat(rt::make<Matrix2D>(7, 8, 9, 10, 11, 12).get());
    // For example, a = 1·7 + 2·9 = 25 and tx = 5·7 + 6·9 + 11 = 100.
    EXPECT_EQ(text(a), "Matrix2D [25,28,57,64,100,112]");
}

TEST(Matrix2D, TransformMakesOrOverwritesAPoint) {
    auto m = rt::make<Matrix2D>(1, 0, 0, 1, 3, 4);
    auto p = rt::make<Point2D>(1, 1);
    auto q = m->transform(p.get());
    EXPECT_NE(q.get(), p.get());
    EXPECT_EQ(q->toString().str(), "[4,5]");
    EXPECT_EQ(p->toString().str(), "[1,1]");
    // With false the source point is the output, so its old coordinates are lost; the check that p
    // was unchanged has to come before this.
    EXPECT_EQ(m->transform(p.get(), false).get(), p.get());
    EXPECT_EQ(p->toString().str(), "[4,5]");
}

TEST(Matrix2D, RotateTurnsTheLinearPartOnly) {
    auto m = rt::make<Matrix2D>();
    // A quarter turn sets b to -1 and c to 1, taking (1,0) to (0,-1). The cosine of the rounded
    // angle isn't exactly 0, hence the tolerance on a and d.
    m->rotate(std::numbers::pi / 2);
    EXPECT_NEAR(m->a, 0, 1e-15);
    EXPECT_EQ(m->b, -1);
    EXPECT_EQ(m->c, 1);
    EXPECT_NEAR(m->d, 0, 1e-15);
    auto p = m->transform(rt::make<Point2D>(1, 0).get());
    EXPECT_NEAR(p->x, 0, 1e-15);
    EXPECT_NEAR(p->y, -1, 1e-15);

    auto t = rt::make<Matrix2D>(1, 0, 0, 1, 5, 7);
    // Unlike scale, rotate leaves an existing offset where it is.
    t->rotate(1.0);
    EXPECT_EQ(t->tx, 5);
    EXPECT_EQ(t->ty, 7);
}

TEST(Matrix2D, CloneCopyEquals) {
    auto m = rt::make<Matrix2D>(1, 2, 3, 4, 5, 6);
    auto c = m->clone();
    EXPECT_NE(c.get(), m.get());
    EXPECT_TRUE(c->equals(m.get()));
    c->tx = 0;
    EXPECT_FALSE(c->equals(m.get()));
    c->copy(m.get());
    EXPECT_TRUE(c->equals(m.get()));
    expectScriptError([&] { c->concat(nullptr); }, "Null Object Reference");
}

// The display tree combines and applies matrices every frame: everything but clone, mult
// and transform into a new point works in place.
TEST(Matrix2D, InPlaceFormsAllocateNothing) {
    // Without the hooks no count could be trusted, so the test is skipped rather than passed.
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto m = rt::make<Matrix2D>(1, 2, 3, 5, 7, 11);
    auto n = rt::make<Matrix2D>(2, 0, 0, 2, 1, 1);
    auto p = rt::make<Point2D>(1, 1);
    int answers = 0;
    EXPECT_EQ(allocationsOnRepeat([&] {
                  m->transform(p.get(), false);
                  m->translate(1, 2);
                  m->rotate(0.5);
                  m->scale(2, 3);
                  m->invert();
                  m->concat(n.get());
                  answers += m->isIdentity() + m->equals(n.get());
                  m->copy(n.get());
                  m->set(1, 0, 0, 1, 4, 5);
                  m->identity();
              }),
              0);
    EXPECT_TRUE(m->isIdentity());
    // The counter-check: the form that makes a new point must register, which shows that the count
    // of 0 above means something.
    EXPECT_GT(allocationsDuring([&] { m->transform(p.get()); }), 0);
}

// IDENTITY is one mutable object: whatever is done to it is seen by every holder.
TEST(Matrix2D, IdentityIsOneSharedMutableObject) {
    Matrix2D::initStatics();
    rt::Ref<Matrix2D> held = Matrix2D::IDENTITY;
    Matrix2D::IDENTITY->translate(2, 3);
    EXPECT_EQ(text(held), "Matrix2D [1,0,0,1,2,3]");
    EXPECT_FALSE(Matrix2D::IDENTITY->isIdentity());
    // Restoring through the other reference proves that both name one object, and it leaves
    // IDENTITY correct for tests that run later in the process.
    held->identity();
    EXPECT_TRUE(Matrix2D::IDENTITY->isIdentity());
}
