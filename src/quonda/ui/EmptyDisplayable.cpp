/*
 * Keeps the bounds rectangle of a drawable whose rendering and reference counting are empty, and
 * hands that same rectangle to whoever asks.
 */
#include "quonda/ui/EmptyDisplayable.h"

#include <utility>

#include "platform/Framebuffer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

// Null is accepted and kept, and getBounds then returns null.
EmptyDisplayable::EmptyDisplayable(rt::Ref<display::Rectangle2D> bounds_) : bounds(std::move(bounds_)) {}

rt::Ref<display::Rectangle2D> EmptyDisplayable::getBounds() {
    return bounds;
}

void EmptyDisplayable::reflect(rt::ClassBuilder<EmptyDisplayable>& c) {
    using E = EmptyDisplayable;
    // The defaults of 1 for incRef and decRef repeat the C++ default arguments, so scripts can
    // omit the count as well.
    c.name("com.brellwick.quonda.ui.EmptyDisplayable")
        .ctor<rt::Ref<display::Rectangle2D>>()
        .field("bounds", &E::bounds)
        .method("canRender", &E::canRender)
        .method("render", &E::render)
        .method("getBounds", &E::getBounds)
        .method("incRef", &E::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &E::decRef, {rt::Dynamic::fromInt(1)});
}

}  // namespace quonda::ui
