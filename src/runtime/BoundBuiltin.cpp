#include "runtime/BoundBuiltin.h"

#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace rt {

Dynamic BoundBuiltin::call(Args args) {
    // The callee may drop the last reference to this function value; keep the receiver.
    Dynamic self = self_;
    if (self.isNull()) nullObjectReference();
    return member_->fn(self, args);
}

bool BoundBuiltin::equals(const Function& other) const {
    auto* o = dynamic_cast<const BoundBuiltin*>(&other);
    if (!o || o->member_ != member_) return false;
    if (self_.isString() && o->self_.isString()) return self_.stringView() == o->self_.stringView();
    return self_.asObject() == o->self_.asObject();
}

String BoundBuiltin::scriptText() const {
    return String("<function " + std::string(member_->name) + ">");
}

void BoundBuiltin::traverse(Tracer& t) {
    t(self_);
}

void BoundBuiltin::clearReferences() {
    self_ = Dynamic();
}

}  // namespace rt
