/*
 * Draws a wrapped drawable at an offset by altering the caller's matrix for the length of the
 * call, and reports its bounds moved by the same offset. render leaves the undoing to a scope
 * object, while getBounds writes into one static rectangle shared by all instances.
 */
#include "quonda/display/MovedDisplayable.h"

#include "platform/Framebuffer.h"
#include "quonda/display/DrawableNesting.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::display {

using renderer::Matrix2D;

rt::Ref<Rectangle2D> MovedDisplayable::temp;

namespace {

// Moves m by (dx, dy) in its own coordinates.
void shiftMatrix(Matrix2D& m, double dx, double dy) {
    // The offset passes through the matrix's linear part: with a = d = 2 and b = c = 0, a shift of
    // (5, 3) adds 10 to tx and 6 to ty.
    m.tx += dx * m.a + dy * m.c;
    m.ty += dx * m.b + dy * m.d;
}

// Shifts a transform for the length of a draw. The transform is the caller's (a node's
// cached world matrix): it is shifted back however the draw ends, or the node would keep
// drawing displaced.
class ShiftedTransform {
public:
    ShiftedTransform(Matrix2D& m, double dx, double dy) : m_(m), dx_(dx), dy_(dy) { shiftMatrix(m_, dx_, dy_); }
    // The undo recomputes the offset from a, b, c and d, so these must hold the same values as
    // when the draw began.
    ~ShiftedTransform() { shiftMatrix(m_, -dx_, -dy_); }
    // A copy would shift the same matrix back a second time when destroyed.
    ShiftedTransform(const ShiftedTransform&) = delete;
    ShiftedTransform& operator=(const ShiftedTransform&) = delete;

private:
    Matrix2D& m_;
    double dx_, dy_;
};

}  // namespace

MovedDisplayable::MovedDisplayable(Displayable* d, double dx, double dy) : WrappingDisplayable(d), x(dx), y(dy) {}

void MovedDisplayable::render(platform::Framebuffer* g, Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                              renderer::BlendMode* blend) {
    DrawableNesting nested;
    Displayable& d = wrapped();
    ShiftedTransform shifted(*rt::checkNotNull(transform), x, y);
    d.render(g, transform, colorTransform, blend);
}

rt::Ref<Rectangle2D> MovedDisplayable::getBounds() {
    rt::Ref<Rectangle2D> r = WrappingDisplayable::getBounds();
    rt::checkNotNull(r.get());
    if (!temp) temp = rt::make<Rectangle2D>();
    // r may be temp itself when the wrapped drawable is also a moved one. Each field is read
    // before it is written, so offsets add up: content at 0 moved by 10 and then by 5 ends at 15.
    temp->x = rt::Dynamic(rt::toNumber(r->x) + x);
    temp->y = rt::Dynamic(rt::toNumber(r->y) + y);
    temp->width = r->width;
    temp->height = r->height;
    return temp;
}

void MovedDisplayable::reflect(rt::ClassBuilder<MovedDisplayable>& c) {
    using M = MovedDisplayable;
    c.name("com.brellwick.quonda.display.MovedDisplayable")
        .ctor<Displayable*, double, double>({rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0)})
        .computedField("displayable", &M::displayableValue, &M::setDisplayableValue)
        .field("x", &M::x)
        .field("y", &M::y)
        .method("canRender", &M::canRender)
        .method("render", &M::render)
        .method("getBounds", &M::getBounds)
        .method("incRef", &M::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &M::decRef, {rt::Dynamic::fromInt(1)})
        .staticField("temp", &M::temp);
}

}  // namespace quonda::display
