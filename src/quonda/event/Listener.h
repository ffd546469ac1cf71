#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::event {

// One registration on an EventDispatcher: the function value to call and its priority.
// Live and pending lists share these records.
class Listener : public rt::RefObj {
    RT_CLASS(Listener)
public:
    rt::Dynamic callback;
    int32_t priority = 0;

    explicit Listener(rt::Dynamic callback = rt::Dynamic(), int32_t priority = 0);

    // True when f denotes the same function as callback. Two separately made bindings of
    // one method of one object match, so C++ code can remove a listener with a fresh
    // bindMethod of the same method.
    bool match(const rt::Dynamic& f) const;

    // The function callback holds while it is still the one the record was made with, which
    // the record keeps alive for its whole life: a dispatch holding the record may call it
    // without a reference of its own. Null once callback was rewritten by name, or when the
    // record was made without a function.
    rt::RefObj* heldFunction() const noexcept {
        rt::RefObj* f = callback.asObject();
        return f && f == held_.asObject() ? f : nullptr;
    }

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // The function of the constructor, never rewritten: callback may be, by name, while the
    // function runs, and must not free it under the call.
    rt::Dynamic held_;
};

}  // namespace quonda::event
