/*
 * Appends a fixed text to the text of one observed value. The base class caches the result and
 * calls getValue again only once the cache has been emptied, so after assigning second directly,
 * call update to have the new text appear.
 */
#include "quonda/common/mutable/Concat.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {

Concat::Concat(rt::Ref<Mutable> f, rt::String s) : first(std::move(f)), second(std::move(s)) {}

rt::Dynamic Concat::getValue() {
    rt::String head = rt::toText(rt::checkNotNull(first.get())->get());
    return rt::Dynamic(head + rt::toText(rt::Dynamic(second)));
}

void Concat::sources(std::vector<Mutable*>& out) {
    out.push_back(rt::checkNotNull(first.get()));
}

void Concat::reflect(rt::ClassBuilder<Concat>& c) {
    c.name("com.brellwick.quonda.common.mutable.Concat")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>, rt::String>()
        .field("first", &Concat::first)
        .field("second", &Concat::second)
        .method("handleEvent", &Concat::handleEvent);
}

}  // namespace quonda::common::mutable_
