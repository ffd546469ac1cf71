/*
 * Forwards calls to one wrapped drawable, entering a nesting level before each and leaving it on
 * return or error.
 */
#include "quonda/display/WrappingDisplayable.h"

#include "quonda/display/DrawableNesting.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace quonda::display {

Displayable& WrappingDisplayable::wrapped() const {
    return *rt::checkNotNull(displayable.get());
}

bool WrappingDisplayable::canRender() {
    DrawableNesting nested;
    return wrapped().canRender();
}

rt::Ref<Rectangle2D> WrappingDisplayable::getBounds() {
    DrawableNesting nested;
    return wrapped().getBounds();
}

void WrappingDisplayable::incRef(int32_t count) {
    DrawableNesting nested;
    wrapped().incRef(count);
}

void WrappingDisplayable::decRef(int32_t count) {
    DrawableNesting nested;
    wrapped().decRef(count);
}

void WrappingDisplayable::traverse(rt::Tracer& t) {
    // The collector must see this reference, or a cycle running through the wrapped drawable could
    // not be found.
    t(displayable.objectRef());
    RefObj::traverse(t);
}

void WrappingDisplayable::clearReferences() {
    // Cuts such a cycle; a call passed on afterwards raises the null-reference error.
    displayable = nullptr;
    RefObj::clearReferences();
}

}  // namespace quonda::display
