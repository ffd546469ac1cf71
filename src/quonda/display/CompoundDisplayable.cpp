/*
 * Presents a list of drawables as one by forwarding draws and reference counts to the parts
 * through eachPart, which skips entries that are not drawables. Only the constructor measures the
 * parts, so a later change to the array alters what is drawn and counted but not the bounds.
 * Counts go to the parts present at the time of the call, so the array should hold the same parts
 * for an incRef and its matching decRef.
 */
#include "quonda/display/CompoundDisplayable.h"

#include <algorithm>

#include "platform/Framebuffer.h"
#include "quonda/display/DrawableNesting.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::display {

using renderer::Matrix2D;

template <class F>
void CompoundDisplayable::eachPart(F f) {
    // The compound holds the array and the array its parts: no reference is taken per call,
    // whose release would make each part a cycle candidate again at every draw. The size is
    // read at every step.
    const rt::ArrayObj* list = displayables.get();
    // Scripts can set the array field to null; the walk then does nothing.
    if (!list) return;
    // Lives for the whole walk, so a compound drawn inside another holds one per level.
    DrawableNesting nested;
    for (size_t i = 0; i < list->items.size(); ++i) {
        if (Displayable* d = list->items[i].as<Displayable>()) f(*d);
    }
}

CompoundDisplayable::CompoundDisplayable(rt::ArrayObj* parts)
    : displayables(parts ? rt::Ref<rt::ArrayObj>(parts) : rt::makeArray()), bounds(rt::make<Rectangle2D>()) {
    // Starting from 0 is what brings the origin into the union: a single part at (10, 10, 20, 20)
    // gives bounds of (0, 0, 30, 30).
    double x = 0, y = 0, right = 0, bottom = 0;
    // Each part's rectangle is read at once: a part may hand out a shared result object.
    eachPart([&](Displayable& d) {
        rt::Ref<Rectangle2D> r = d.getBounds();
        if (!r) return;
        // A NaN coordinate loses the comparisons below, so the running edges keep their values.
        const double rx = rt::toNumber(r->x), ry = rt::toNumber(r->y);
        right = std::max(right, rx + rt::toNumber(r->width));
        bottom = std::max(bottom, ry + rt::toNumber(r->height));
        x = std::min(x, rx);
        y = std::min(y, ry);
    });
    bounds->x = rt::Dynamic(x);
    bounds->y = rt::Dynamic(y);
    bounds->width = rt::Dynamic(right - x);
    bounds->height = rt::Dynamic(bottom - y);
}

// Hands out the same rectangle each time, so a caller that edits it changes the bounds for
// everyone.
rt::Ref<Rectangle2D> CompoundDisplayable::getBounds() {
    return bounds;
}

bool CompoundDisplayable::canRender() {
    return displayables && !displayables->items.empty();
}

void CompoundDisplayable::render(platform::Framebuffer* g, Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                                 renderer::BlendMode* blend) {
    eachPart([&](Displayable& d) {
        // Each part has to be asked, since the compound's own canRender only looks at the array's
        // length. A BitmapDisplayable without an image, for one, would fail its null check in
        // render.
        if (d.canRender()) d.render(g, transform, colorTransform, blend);
    });
}

void CompoundDisplayable::incRef(int32_t count) {
    eachPart([&](Displayable& d) { d.incRef(count); });
}

void CompoundDisplayable::decRef(int32_t count) {
    eachPart([&](Displayable& d) { d.decRef(count); });
}

void CompoundDisplayable::reflect(rt::ClassBuilder<CompoundDisplayable>& c) {
    using C = CompoundDisplayable;
    c.name("com.brellwick.quonda.display.CompoundDisplayable")
        .ctor<rt::ArrayObj*>({rt::Dynamic()})
        .field("displayables", &C::displayables)
        .field("bounds", &C::bounds)
        .method("canRender", &C::canRender)
        .method("render", &C::render)
        .method("getBounds", &C::getBounds)
        .method("incRef", &C::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &C::decRef, {rt::Dynamic::fromInt(1)});
}

}  // namespace quonda::display
