#pragma once

#include "runtime/Dynamic.h"

namespace quonda::ui {

// What a skin is to the widgets it dresses: asked for a drawable of a size whenever one is
// needed. A pure interface over a script-visible object (reached by name through its class).
class DrawableFactory {
public:
    // A drawable (an object implementing display::Displayable) for that size, or null while
    // the skin cannot draw yet. The result is shared: callers count it, they do not own it.
    virtual rt::Dynamic create(double width, double height) = 0;

    // The factory inside a value: null gives "Null Object Reference", an object that is no
    // factory "Invalid Cast".
    static DrawableFactory* of(const rt::Dynamic& v);
    // of(v)->create(width, height).
    static rt::Dynamic createFrom(const rt::Dynamic& v, double width, double height);

protected:
    ~DrawableFactory() = default;
};

}  // namespace quonda::ui
