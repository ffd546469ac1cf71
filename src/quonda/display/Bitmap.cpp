/*
 * Wraps a BitmapDisplayable as a display node; the texture is kept by that drawable, not by the
 * node.
 */
#include "quonda/display/Bitmap.h"

#include "platform/Image.h"
#include "quonda/display/BitmapDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

Bitmap::Bitmap(platform::Image* texture, double scale)
    : DisplayObject(rt::make<BitmapDisplayable>(texture, scale).get()) {}

// The drawable is looked up and its type checked on each call: a null one raises the null error,
// one of another class the invalid cast, so neither texture method touches a wrong type.
BitmapDisplayable& Bitmap::bitmap() {
    Displayable* d = rt::checkNotNull(displayable.get());
    auto* b = dynamic_cast<BitmapDisplayable*>(d);
    if (!b) rt::invalidCast();
    return *b;
}

platform::Image* Bitmap::getTexture() {
    return bitmap().getTexture();
}

void Bitmap::setTexture(platform::Image* texture) {
    bitmap().setTexture(texture);
}

void Bitmap::reflect(rt::ClassBuilder<Bitmap>& c) {
    c.name("com.brellwick.quonda.display.Bitmap")
        .parent<DisplayObject>()
        .ctor<platform::Image*, double>({rt::Dynamic::fromInt(1)})
        .method("getTexture", &Bitmap::getTexture)
        .method("setTexture", &Bitmap::setTexture);
}

}  // namespace quonda::display
