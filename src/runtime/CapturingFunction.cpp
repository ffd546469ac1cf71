#include "runtime/CapturingFunction.h"

#include "runtime/Tracer.h"

namespace rt {

CapturingFunction::CapturingFunction(std::vector<Dynamic> captures, Body body, int arity)
    : captures_(std::move(captures)), body_(std::move(body)), arity_(arity) {}

Dynamic CapturingFunction::make(std::vector<Dynamic> captures, Body body, int arity) {
    return Dynamic(rt::make<CapturingFunction>(std::move(captures), std::move(body), arity));
}

Dynamic CapturingFunction::call(Args args) {
    // The body may drop the last other reference to this function.
    Ref<CapturingFunction> keep(this);
    const std::vector<Dynamic> captures = captures_;
    return body_(captures, args);
}

void CapturingFunction::traverse(Tracer& t) {
    for (Dynamic& v : captures_) t(v);
}

void CapturingFunction::clearReferences() {
    captures_.clear();
}

}  // namespace rt
