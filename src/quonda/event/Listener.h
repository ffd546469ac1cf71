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
};

}  // namespace quonda::event
