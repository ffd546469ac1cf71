/*
 * Creates listener records, compares their callbacks and keeps the original function reachable
 * through tracing until the references are cleared.
 */
#include "quonda/event/Listener.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::event {

Listener::Listener(rt::Dynamic cb, int32_t p) : callback(std::move(cb)), priority(p) {
    // Reads the member because cb has already been moved from.
    if (callback.as<rt::Function>()) held_ = callback;
}

bool Listener::match(const rt::Dynamic& f) const {
    const rt::Function* a = callback.as<rt::Function>();
    const rt::Function* b = f.as<rt::Function>();
    // Identical pointers settle it at once; equals covers separate function objects.
    if (a && b) return a == b || a->equals(*b);
    return rt::dynamicEquals(callback, f);
}

void Listener::traverse(rt::Tracer& t) {
    t(held_);
    RefObj::traverse(t);
}

void Listener::clearReferences() {
    // From here on heldFunction returns null, even if callback is still set.
    held_ = rt::Dynamic();
    RefObj::clearReferences();
}

void Listener::reflect(rt::ClassBuilder<Listener>& c) {
    c.name("com.brellwick.quonda.event.Listener")
        .ctor<rt::Dynamic, int32_t>()
        .functionField("callback", &Listener::callback)
        .field("priority", &Listener::priority)
        .method("match", &Listener::match);
}

}  // namespace quonda::event
