// Composite drawables: compound bounds and drawing, the shared moved result and the
// restored transform, nested transformed drawables, passed-on counts, and wrappers put
// inside themselves.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/MovedDisplayable.h"
#include "quonda/display/TransformedDisplayable.h"
#include "runtime/ArrayObj.h"
#include "support/ScriptError.h"

namespace quonda::display::test {

using renderer::Matrix2D;

namespace {

using renderer::BlendMode;

// Each test wraps ProbeDrawable leaves in the composites under test and calls them directly,
// without going through the display tree. draw() passes the caller's matrix down through the
// wrappers. Each probe then logs its name and copies the matrix it received, so a test can check
// what reached the leaf as well as what the caller's matrix holds afterwards.
class CompoundDisplayableTest : public DisplayFixture {
protected:
    // Replaces the probe's default 0, 0, 10, 10 bounds, so the compound tests can place parts away
    // from the origin.
    rt::Ref<ProbeDrawable> probeAt(const std::string& name, double x, double y, double w, double h) {
        auto p = probe(name);
        p->bounds = rt::make<Rectangle2D>(x, y, w, h);
        return p;
    }
    static rt::Ref<rt::ArrayObj> parts(std::initializer_list<rt::Dynamic> items) { return rt::makeArray(items); }
    // fb is the frame buffer the fixture's SetUp captured by running one frame; transform stays
    // the caller's object, so tests can inspect it after the draw.
    void draw(Displayable& d, Matrix2D* transform) {
        d.render(fb, transform, colors.get(), BlendMode::PREMULTIPLIED_ALPHA().get());
    }
    // Copies the four numbers out, so a result stays comparable even when the rectangle is a
    // shared one that a later getBounds() overwrites.
    static std::vector<double> box(const Rectangle2D& r) {
        return {r.x.asNumber(), r.y.asNumber(), r.width.asNumber(), r.height.asNumber()};
    }
    rt::Ref<renderer::ColorMatrix> colors = rt::make<renderer::ColorMatrix>();
};

TEST_F(CompoundDisplayableTest, ACompoundIsTheUnionOfItsPartsAndTheOrigin) {
    auto empty = rt::make<CompoundDisplayable>(parts({}).get());
    EXPECT_FALSE(empty->canRender());
    EXPECT_EQ(box(*empty->getBounds()), (std::vector<double>{0, 0, 0, 0}));

    auto a = probeAt("a", 10, 10, 5, 5);
    auto b = probeAt("b", 20, 0, 5, 5);
    auto both = rt::make<CompoundDisplayable>(parts({rt::Dynamic(a), rt::Dynamic(b)}).get());
    // The parts alone span x 10 to 25 and y 0 to 15; counting the origin pulls the left edge to 0,
    // hence width 25 rather than 15.
    EXPECT_EQ(box(*both->getBounds()), (std::vector<double>{0, 0, 25, 15}));

    // The parts are not asked; those that cannot draw are skipped.
    a->ready = b->ready = false;
    EXPECT_TRUE(both->canRender());
    b->ready = true;
    auto identity = rt::make<Matrix2D>();
    draw(*both, identity.get());
    EXPECT_EQ(log, Log{"b"});

    // The count is handed on whole to each part, and dropping all 3 at once destroys a part once,
    // not three times.
    both->incRef(3);
    EXPECT_EQ(a->refCount, 3);
    EXPECT_EQ(b->refCount, 3);
    both->decRef(3);
    EXPECT_EQ(a->destroys, 1);
}

TEST_F(CompoundDisplayableTest, AMovedDrawableSharesItsBoundsAndRestoresTheTransform) {
    auto inner = probeAt("in", 0, 0, 10, 10);
    auto moved = rt::make<MovedDisplayable>(inner.get(), 5, 7);
    rt::Ref<Rectangle2D> r = moved->getBounds();
    EXPECT_EQ(box(*r), (std::vector<double>{5, 7, 10, 10}));
    auto other = rt::make<MovedDisplayable>(inner.get(), 1, 1);
    other->getBounds();
    // r was not fetched again: the second wrapper's getBounds() wrote into the same rectangle. A
    // caller that needs the values later must copy them first.
    EXPECT_EQ(box(*r), (std::vector<double>{1, 1, 10, 10}));

    auto transform = rt::make<Matrix2D>(2, 0, 0, 3, 100, 200);
    draw(*moved, transform.get());
    // The offset passes through the matrix's scale: 100 + 2 * 5 = 110 and 200 + 3 * 7 = 221. The
    // probe's copy keeps these values after the caller's matrix is put back.
    EXPECT_DOUBLE_EQ(inner->lastTransform->tx, 110);
    EXPECT_DOUBLE_EQ(inner->lastTransform->ty, 221);
    EXPECT_DOUBLE_EQ(transform->tx, 100);
    EXPECT_DOUBLE_EQ(transform->ty, 200);

    // A failing draw leaves the caller's matrix as it was too.
    auto failing = rt::make<MovedDisplayable>(rt::make<TransformedDisplayable>(inner.get(), nullptr).get(), 5, 7);
    // The null matrix makes the inner wrapper throw after the outer one has been entered, so the
    // restore has to happen on the error path as well.
    EXPECT_ANY_THROW(draw(*failing, transform.get()));
    EXPECT_DOUBLE_EQ(transform->tx, 100);
    EXPECT_DOUBLE_EQ(transform->ty, 200);
}

TEST_F(CompoundDisplayableTest, NestedTransformedDrawablesEachDrawWithTheirOwnMatrix) {
    auto a = probeAt("a", 0, 0, 10, 10);
    auto b = probe("b");
    auto shift = rt::make<Matrix2D>(1, 0, 0, 1, 3, 0);
    auto twice = rt::make<Matrix2D>(2, 0, 0, 2, 0, 0);
    auto innerT = rt::make<TransformedDisplayable>(a.get(), shift.get());
    auto outer = rt::make<TransformedDisplayable>(
        rt::make<CompoundDisplayable>(parts({rt::Dynamic(innerT), rt::Dynamic(b)}).get()).get(), twice.get());
    // Bounds never apply the extra matrix.
    EXPECT_EQ(box(*outer->getBounds()), (std::vector<double>{0, 0, 10, 10}));
    EXPECT_EQ(box(*innerT->getBounds()), (std::vector<double>{0, 0, 10, 10}));

    auto node = rt::make<Matrix2D>(1, 0, 0, 1, 100, 0);
    draw(*outer, node.get());
    // a: shift, then twice, then the node's matrix.
    EXPECT_DOUBLE_EQ(a->lastTransform->a, 2);
    // A point at 0 goes to 3, is doubled to 6, then moved by 100. Applying the matrices in the
    // opposite order would give another offset.
    EXPECT_DOUBLE_EQ(a->lastTransform->tx, 106);
    // b after it still gets twice then the node's matrix, unspoiled by the inner level.
    EXPECT_DOUBLE_EQ(b->lastTransform->a, 2);
    EXPECT_DOUBLE_EQ(b->lastTransform->tx, 100);
    // Drawing again allocates no further scratch matrix.
    rt::Ref<Matrix2D> temp = TransformedDisplayable::getTemp();
    draw(*outer, node.get());
    // The shared scratch matrix must be the same object after a second nested draw, not merely an
    // equal one.
    EXPECT_EQ(TransformedDisplayable::getTemp(), temp);
}

TEST_F(CompoundDisplayableTest, AWrapperPutInsideItselfIsAnErrorNotACrash) {
    auto moved = rt::make<MovedDisplayable>(probe("p").get(), 1, 1);
    moved->displayable = InterfaceRef<Displayable>(moved.get());
    auto identity = rt::make<Matrix2D>();
    testsupport::expectScriptError([&] { draw(*moved, identity.get()); }, "Drawables nested too deeply");
    // Every level entered before the depth error shifted the matrix by 1, so 0 here means each of
    // them undid its shift while unwinding.
    EXPECT_DOUBLE_EQ(identity->tx, 0);
    testsupport::expectScriptError([&] { moved->canRender(); }, "Drawables nested too deeply");
    // Breaks the self-reference so the wrapper no longer holds itself once the test ends.
    moved->displayable = nullptr;

    auto list = parts({});
    auto compound = rt::make<CompoundDisplayable>(list.get());
    // The compound can only be put into its list after it is built; this works because it reads
    // the caller's array rather than a copy.
    list->items.push_back(rt::Dynamic(compound));
    testsupport::expectScriptError([&] { compound->incRef(); }, "Drawables nested too deeply");
    list->items.clear();
}

}  // namespace
}  // namespace quonda::display::test
