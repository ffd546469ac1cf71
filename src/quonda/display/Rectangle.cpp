/*
 * Holds four loosely typed values as a position and a size, with setters, comparison and a text
 * form. The values are kept as given, and nothing here checks that they are numbers or that the
 * size is positive.
 */
#include "quonda/display/Rectangle.h"

#include <string>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::display {

Rectangle::Rectangle(rt::Dynamic rx, rt::Dynamic ry, rt::Dynamic rw, rt::Dynamic rh)
    : x(std::move(rx)), y(std::move(ry)), width(std::move(rw)), height(std::move(rh)) {}

void Rectangle::setPos(rt::Dynamic rx, rt::Dynamic ry) {
    x = std::move(rx);
    y = std::move(ry);
}

void Rectangle::setSize(rt::Dynamic rw, rt::Dynamic rh) {
    width = std::move(rw);
    height = std::move(rh);
}

// Works through setPos and setSize, which are not virtual, so a subclass that declares its own
// versions does not change what set does.
void Rectangle::set(rt::Dynamic rx, rt::Dynamic ry, rt::Dynamic rw, rt::Dynamic rh) {
    setPos(std::move(rx), std::move(ry));
    setSize(std::move(rw), std::move(rh));
}

bool Rectangle::equals(const Rectangle* r) const {
    // A null argument is stopped here instead of comparing as unequal.
    rt::checkNotNull(r);
    return equalsVal(r->x, r->y, r->width, r->height);
}

bool Rectangle::equalsVal(const rt::Dynamic& rx, const rt::Dynamic& ry, const rt::Dynamic& rw,
                          const rt::Dynamic& rh) const {
    // Compares field by field under the runtime's own equality for dynamic values and stops at the
    // first difference.
    return rt::dynamicEquals(x, rx) && rt::dynamicEquals(y, ry) && rt::dynamicEquals(width, rw) &&
           rt::dynamicEquals(height, rh);
}

rt::String Rectangle::toString() const {
    auto t = [](const rt::Dynamic& v) { return std::string(rt::toText(v).view()); };
    // The separators are uneven, with a space only before the width: the values 1, 2, 3 and 4 give
    // "Rect [1,2, 3,4]".
    return rt::String("Rect [" + t(x) + "," + t(y) + ", " + t(width) + "," + t(height) + "]");
}

void Rectangle::reflect(rt::ClassBuilder<Rectangle>& c) {
    c.name("com.brellwick.quonda.display.Rectangle")
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
        .field("x", &Rectangle::x)
        .field("y", &Rectangle::y)
        .field("width", &Rectangle::width)
        .field("height", &Rectangle::height)
        .method("set", &Rectangle::set)
        .method("setPos", &Rectangle::setPos)
        .method("setSize", &Rectangle::setSize)
        .method("equals", &Rectangle::equals)
        .method("equalsVal", &Rectangle::equalsVal)
        .method("toString", &Rectangle::toString);
}

}  // namespace quonda::display
