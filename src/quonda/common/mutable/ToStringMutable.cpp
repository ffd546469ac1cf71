/*
 * Computes its value by reading first and passing the result to the script function in transform,
 * with first as the only source to follow.
 */
#include "quonda/common/mutable/ToStringMutable.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::common::mutable_ {

ToStringMutable::ToStringMutable(rt::Ref<Mutable> f, rt::Dynamic t) : first(std::move(f)), transform(std::move(t)) {}

rt::Dynamic ToStringMutable::getValue() {
    const rt::Dynamic v = rt::checkNotNull(first.get())->get();
    // A held copy, since the called code may assign the transform field by name while it runs. It
    // is taken after the read, so a transform replaced by that read is already the new one.
    const rt::Dynamic fn = transform;
    return rt::call(fn, {v});
}

void ToStringMutable::sources(std::vector<Mutable*>& out) {
    out.push_back(rt::checkNotNull(first.get()));
}

void ToStringMutable::reflect(rt::ClassBuilder<ToStringMutable>& c) {
    c.name("com.brellwick.quonda.common.mutable.ToStringMutable")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>, rt::Dynamic>()
        .field("first", &ToStringMutable::first)
        .functionField("transform", &ToStringMutable::transform)
        .method("handleEvent", &ToStringMutable::handleEvent);
}

}  // namespace quonda::common::mutable_
