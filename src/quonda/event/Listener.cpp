#include "quonda/event/Listener.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace quonda::event {

Listener::Listener(rt::Dynamic cb, int32_t p) : callback(std::move(cb)), priority(p) {
    if (rt::RefObj* f = callback.asObject(); f && f->valueKind() == rt::ValueKind::Function) held_ = callback;
}

namespace {

// Functions have no class record, so the language's cast would compare type names: their
// value kind tells them at the cost of one call.
const rt::Function* asFunction(const rt::Dynamic& v) {
    rt::RefObj* o = v.asObject();
    return o && o->valueKind() == rt::ValueKind::Function ? static_cast<const rt::Function*>(o) : nullptr;
}

}  // namespace

bool Listener::match(const rt::Dynamic& f) const {
    const rt::Function* a = asFunction(callback);
    const rt::Function* b = asFunction(f);
    if (a && b) return a == b || a->equals(*b);
    return rt::dynamicEquals(callback, f);
}

void Listener::traverse(rt::Tracer& t) {
    t(held_);
    RefObj::traverse(t);
}

void Listener::clearReferences() {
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
