#pragma once

#include "quonda/event/EventDispatcher.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {

// One observable slot. The value is read lazily: null means "not known yet", and the first
// read asks getValue, which derived kinds override to compute it. Every replacement by a
// different value, and every invalidation, is told to the "updated" listeners with the
// previous value, so views bound to it read it again.
class Mutable : public event::EventDispatcher {
    RT_CLASS(Mutable)
public:
    static rt::String UPDATED;

    rt::Dynamic value;

    Mutable();

    rt::Dynamic get();
    // Stores v and tells the listeners, unless v equals the stored value by the script
    // language's inequality (so a writer may set the same value every frame for free).
    void set(const rt::Dynamic& v);
    virtual rt::Dynamic getValue();
    // Forgets the kept value and tells the listeners, always.
    virtual void update();
    void fireUpdate(const rt::Dynamic& old);
    virtual rt::String toString();

    rt::String scriptText() const override;
};

}  // namespace quonda::common::mutable_
