/*
 * Shows one white rectangle in the inverting blend mode. The bounds live in the drawable that the
 * constructor makes, so reading and writing them both go through the checked cast in rectangle().
 */
#include "quonda/display/InvertRectangle.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/renderer/BlendMode.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

InvertRectangle::InvertRectangle(Rectangle2D* bounds)
    : DisplayObject(rt::make<RectangleDisplayable>(static_cast<int32_t>(0xFFFFFFFFu), bounds).get()) {
    blendMode = renderer::BlendMode::INVERT();
}

RectangleDisplayable& InvertRectangle::rectangle() {
    // displayable is typed as the general Displayable, so each call tests first for null and then
    // for the kind of drawable before handing out a reference.
    Displayable* d = rt::checkNotNull(displayable.get());
    auto* r = dynamic_cast<RectangleDisplayable*>(d);
    if (!r) rt::invalidCast();
    return *r;
}

void InvertRectangle::setBounds(Rectangle2D* bounds) {
    rectangle().setRectangle(bounds);
}

rt::Ref<Rectangle2D> InvertRectangle::getBounds() {
    return rectangle().getBounds();
}

void InvertRectangle::reflect(rt::ClassBuilder<InvertRectangle>& c) {
    c.name("com.brellwick.quonda.display.InvertRectangle")
        .parent<DisplayObject>()
        .ctor<Rectangle2D*>({rt::Dynamic()})
        .method("setBounds", &InvertRectangle::setBounds)
        .method("getBounds", &InvertRectangle::getBounds);
}

}  // namespace quonda::display
