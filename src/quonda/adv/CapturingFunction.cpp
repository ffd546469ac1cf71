/*
 * Calls a stored C++ body with a list of captured values that the tracer can walk.
 */
#include "quonda/adv/CapturingFunction.h"

#include "runtime/Tracer.h"

namespace quonda::adv {

CapturingFunction::CapturingFunction(std::vector<rt::Dynamic> captures, Body body, int arity)
    : captures_(std::move(captures)), body_(std::move(body)), arity_(arity) {}

rt::Dynamic CapturingFunction::make(std::vector<rt::Dynamic> captures, Body body, int arity) {
    return rt::Dynamic(rt::make<CapturingFunction>(std::move(captures), std::move(body), arity));
}

rt::Dynamic CapturingFunction::call(rt::Args args) {
    // The body may drop the last other reference to this function.
    rt::Ref<CapturingFunction> keep(this);
    // The body works on a copy, so clearReferences running during the call cannot empty the list
    // under it.
    const std::vector<rt::Dynamic> captures = captures_;
    return body_(captures, args);
}

// Only captures_ is visited; a reference held inside body_ itself stays unseen.
void CapturingFunction::traverse(rt::Tracer& t) {
    for (rt::Dynamic& v : captures_) t(v);
}

void CapturingFunction::clearReferences() {
    captures_.clear();
}

}  // namespace quonda::adv
