#pragma once

#include "runtime/Builtin.h"
#include "runtime/Function.h"

namespace rt {

// A member of a string, array or map read by name, bound to that value.
class BoundBuiltin final : public Function {
public:
    BoundBuiltin(Dynamic self, const BuiltinMember* member) noexcept : self_(std::move(self)), member_(member) {}
    Dynamic call(Args args) override;
    bool equals(const Function& other) const override;
    int arity() const override { return member_->arity; }
    String scriptText() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    Dynamic self_;
    const BuiltinMember* member_;
};

}  // namespace rt
