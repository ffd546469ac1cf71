#pragma once

#include "quonda/display/Displayable.h"
#include "quonda/display/InterfaceRef.h"
#include "runtime/Class.h"

namespace quonda::display {

// What the moved and the transformed drawable share: one wrapped drawable, to which the
// readiness test, the bounds and the counts are passed on. Every passed-on call counts as
// one level of nesting, so a wrapper put inside itself by name fails instead of recursing
// without end.
class WrappingDisplayable : public rt::RefObj, public Displayable {
public:
    InterfaceRef<Displayable> displayable;

    bool canRender() override;
    rt::Ref<Rectangle2D> getBounds() override;
    void incRef(int32_t count = 1) override;
    void decRef(int32_t count = 1) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    explicit WrappingDisplayable(Displayable* wrapped) : displayable(wrapped) {}
    // The wrapped drawable, or the null-reference error.
    Displayable& wrapped() const;
    // The wrapped drawable as reached by name: an object of another kind counts as null.
    rt::Dynamic displayableValue() const { return displayable.toValue(); }
    void setDisplayableValue(const rt::Dynamic& v) { displayable = InterfaceRef<Displayable>::fromValue(v); }
};

}  // namespace quonda::display
