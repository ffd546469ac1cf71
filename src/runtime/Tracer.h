#pragma once

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace rt {

// Receives the references an object reports from RefObj::traverse.
//
// Report references as the lvalues you hold (`for (auto& v : items) t(v);` in the non-const
// traverse): the collector then uses the same walk to clear them when it frees a cycle of
// unreachable objects. A reference reported through a const lvalue, a temporary or a raw
// pointer is only counted; a cycle held only by such references is leaked, never freed early.
class Tracer {
public:
    virtual ~Tracer() = default;

    void operator()(const Dynamic& v) {
        if (RefObj* o = v.asObject()) visit(o);
    }
    void operator()(Dynamic& v) {
        if (RefObj* o = v.asObject()) {
            if (clearing_)
                v = Dynamic();
            else
                visit(o);
        }
    }
    void operator()(const RefObj* o) {
        if (o) visit(const_cast<RefObj*>(o));
    }
    template <class T>
    void operator()(const Ref<T>& r) {
        if (r) visit(objectOf(r.get()));
    }
    template <class T>
    void operator()(Ref<T>& r) {
        if (!r) return;
        if (clearing_)
            r = nullptr;
        else
            visit(objectOf(r.get()));
    }

protected:
    // A clearing tracer nulls every reference reported as a mutable lvalue instead of visiting.
    explicit Tracer(bool clearing = false) noexcept : clearing_(clearing) {}
    virtual void visit(RefObj* o) = 0;

private:
    bool clearing_;
};

}  // namespace rt
