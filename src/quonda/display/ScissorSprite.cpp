/*
 * Clips a container's children to a rectangle given in the coordinates of a mask node. render maps
 * two opposite corners to the stage, rounds them to pixels, narrows the result by the scissor
 * already in force, draws the subtree and then puts the old scissor back. currentScissor mirrors
 * what was last set on the graphics context, and nesting depends on the two changing together in
 * setScissor.
 */
#include "quonda/display/ScissorSprite.h"

#include <algorithm>
#include <cmath>

#include "platform/Framebuffer.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Rectangle.h"
#include "quonda/display/Stage.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::display {

using renderer::Matrix2D;
using renderer::Point2D;

rt::Ref<Point2D> ScissorSprite::st;
rt::Ref<Point2D> ScissorSprite::end;
rt::Ref<Rectangle> ScissorSprite::currentScissor;

namespace {

// The nearest whole number, halves upwards; NaN and values past the Int range go through
// the checked conversion.
int32_t roundPixel(double v) {
    // Adding 0.5 before floor sends halves up on both sides of zero: 2.5 becomes 3 and -2.5
    // becomes -2.
    return rt::doubleToInt(std::floor(v + 0.5));
}

int32_t wholePixels(const rt::Dynamic& v) {
    return rt::toInt(v);
}

// The sum in 64 bits: rectangles near the Int range must not wrap into the canvas.
int64_t farEdge(const rt::Dynamic& pos, const rt::Dynamic& size) {
    // With a position of 2147483647 and a size of 1 the edge is 2147483648, which an int32_t
    // cannot hold.
    return static_cast<int64_t>(wholePixels(pos)) + wholePixels(size);
}

// Puts the previous scissor back however the subtree's drawing ends.
class ScissorRestore {
public:
    // Owning a reference keeps the outer rectangle alive while currentScissor points to the inner
    // one. A null previous means there was no clipping, and restoring it turns the scissor off.
    ScissorRestore(platform::Framebuffer* g, rt::Ref<Rectangle> previous) : g_(g), previous_(std::move(previous)) {}
    ~ScissorRestore() { ScissorSprite::setScissor(g_, previous_.get()); }
    ScissorRestore(const ScissorRestore&) = delete;
    ScissorRestore& operator=(const ScissorRestore&) = delete;

private:
    platform::Framebuffer* g_;
    rt::Ref<Rectangle> previous_;
};

}  // namespace

void ScissorSprite::initStatics() {
    if (!st) st = rt::make<Point2D>();
    if (!end) end = rt::make<Point2D>();
}

ScissorSprite::ScissorSprite(double width, double height, DisplayObject* maskNode, double x, double y)
    : _width(width), _height(height), sx(x), sy(y) {
    // The sprite as its own mask is a cycle the collector reclaims.
    _mask = maskNode ? maskNode : this;
}

DisplayObject& ScissorSprite::mask() {
    return *rt::checkNotNull(_mask.get());
}

void ScissorSprite::toGlobal(Point2D* p) {
    rt::checkNotNull(p);
    const Matrix2D& m = *mask().getWorldTransform();
    // Both results are computed before p is written, because the second one still needs the old
    // p->x.
    const double x = p->x * m.a + p->y * m.c + m.tx;
    const double y = p->x * m.b + p->y * m.d + m.ty;
    p->x = x;
    p->y = y;
    rt::checkNotNull(Stage::current().get())->rootToStage(p, false);
}

bool ScissorSprite::hasNothingToDraw() {
    // Written so that NaN counts as not greater than 0.
    if (!visible || !(colour().alpha > 0) || !(_height > 0) || !(_width > 0)) return true;
    DisplayObject& m = mask();
    // A mask that is off the stage or whose horizontal scale is not above 0 leaves nothing to clip
    // to, so the subtree is skipped.
    if (!(m.get_scaleX() > 0) || !m.stage) return true;
    return !canDisplay() && children_.empty();
}

void ScissorSprite::render(platform::Framebuffer* g, renderer::BlendMode* blend) {
    if (hasNothingToDraw()) return;
    // The points are static fields that scripts can reach, so they are made again here if missing.
    initStatics();
    // st and end are shared by all scissor sprites, and a nested one overwrites them while the
    // children draw. Their values must therefore be turned into rect before the container's render
    // runs.
    st->set(sx, sy);
    toGlobal(st.get());
    end->set(sx + _width, sy + _height);
    toGlobal(end.get());
    // Must be taken before pushScissor, which replaces currentScissor.
    rt::Ref<Rectangle> previous = currentScissor;
    // The size is rounded from the exact difference, not from the rounded corners: corners at 0.5
    // and 10.4 give position 1 and width 10.
    auto rect = rt::make<Rectangle>(rt::Dynamic::fromInt(roundPixel(st->x)), rt::Dynamic::fromInt(roundPixel(st->y)),
                                    rt::Dynamic::fromInt(roundPixel(end->x - st->x)),
                                    rt::Dynamic::fromInt(roundPixel(end->y - st->y)));
    // A refused push has not touched the scissor, so there is nothing to restore and the guard is
    // created only after this line.
    if (!pushScissor(g, rect.get())) return;
    ScissorRestore restore(g, std::move(previous));
    DisplayObjectContainer::render(g, blend);
}

// Writes the overlap into a and leaves b as it was. Spans 0 to 100 and 50 to 150 give x = 50 and
// width 50; spans that do not meet give a negative size, which pushScissor rejects.
void ScissorSprite::intersect(Rectangle* a, const Rectangle* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    const int32_t x1 = std::max(wholePixels(a->x), wholePixels(b->x));
    const int32_t y1 = std::max(wholePixels(a->y), wholePixels(b->y));
    const int64_t x2 = std::min(farEdge(a->x, a->width), farEdge(b->x, b->width));
    const int64_t y2 = std::min(farEdge(a->y, a->height), farEdge(b->y, b->height));
    a->x = rt::Dynamic::fromInt(x1);
    a->y = rt::Dynamic::fromInt(y1);
    // The 64-bit difference may exceed the Int range, so it is clamped before being narrowed.
    a->width = rt::Dynamic::fromInt(static_cast<int32_t>(std::clamp<int64_t>(x2 - x1, INT32_MIN, INT32_MAX)));
    a->height = rt::Dynamic::fromInt(static_cast<int32_t>(std::clamp<int64_t>(y2 - y1, INT32_MIN, INT32_MAX)));
}

bool ScissorSprite::pushScissor(platform::Framebuffer* g, Rectangle* rect) {
    rt::checkNotNull(g);
    rt::checkNotNull(rect);
    // Narrows the caller's rectangle in place, so rect is changed even when the result is false.
    if (currentScissor) intersect(rect, currentScissor.get());
    const int32_t x = wholePixels(rect->x), y = wholePixels(rect->y);
    const int32_t w = wholePixels(rect->width), h = wholePixels(rect->height);
    // Tests for at least one pixel inside the canvas: x = -50 with width 40 ends at -10 and is
    // refused. The sums are widened so that large values cannot wrap.
    const bool visibleOnCanvas = static_cast<int64_t>(x) + w > 0 && static_cast<int64_t>(y) + h > 0 && w > 0 && h > 0 &&
                                 x < g->get_width() && y < g->get_height();
    if (!visibleOnCanvas) return false;
    setScissor(g, rect);
    return true;
}

void ScissorSprite::setScissor(platform::Framebuffer* g, Rectangle* rect) {
    rt::checkNotNull(g);
    // Keeps a reference to the rectangle itself, so later changes to it would alter what nested
    // sprites intersect with while the graphics context keeps the old values.
    currentScissor = rect;
    if (rect) {
        g->g4().scissor(wholePixels(rect->x), wholePixels(rect->y), wholePixels(rect->width),
                        wholePixels(rect->height));
    } else {
        g->g4().disableScissor();
    }
}

void ScissorSprite::reflect(rt::ClassBuilder<ScissorSprite>& c) {
    using S = ScissorSprite;
    c.name("com.brellwick.quonda.display.ScissorSprite")
        .parent<DisplayObjectContainer>()
        .ctor<double, double, DisplayObject*, double, double>(
            {rt::Dynamic(), rt::Dynamic::fromInt(0), rt::Dynamic::fromInt(0)})
        .field("_width", &S::_width)
        .field("_height", &S::_height)
        .field("_mask", &S::_mask)
        .field("sx", &S::sx)
        .field("sy", &S::sy)
        .method("toGlobal", &S::toGlobal)
        .method("render", &S::render)
        .staticField("st", &S::st)
        .staticField("end", &S::end)
        .staticField("currentScissor", &S::currentScissor)
        .staticMethod("intersect", &S::intersect)
        .staticMethod("pushScissor", &S::pushScissor)
        .staticMethod("setScissor", &S::setScissor);
}

}  // namespace quonda::display
