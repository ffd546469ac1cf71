#pragma once

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace rt {

// Receives the references an object reports from RefObj::traverse.
class Tracer {
public:
    virtual ~Tracer() = default;
    void operator()(const Dynamic& v) {
        if (RefObj* o = v.asObject()) visit(o);
    }
    void operator()(const RefObj* o) {
        if (o) visit(const_cast<RefObj*>(o));
    }
    template <class T>
    void operator()(const Ref<T>& r) {
        if (r) visit(r.get());
    }

protected:
    virtual void visit(RefObj* o) = 0;
};

}  // namespace rt
