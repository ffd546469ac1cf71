#pragma once

#include <functional>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/Function.h"

namespace quonda::adv {

// A native function value whose captured values the cycle collector can see. A plain
// native function hides what its closure holds, so a closure that holds (through a map of
// locals, say) the handler that holds the closure makes a cycle nothing can break. The
// body gets the captures and the call's arguments.
class CapturingFunction final : public rt::Function {
public:
    using Body = std::function<rt::Dynamic(const std::vector<rt::Dynamic>& captures, rt::Args args)>;

    CapturingFunction(std::vector<rt::Dynamic> captures, Body body, int arity);

    static rt::Dynamic make(std::vector<rt::Dynamic> captures, Body body, int arity);

    rt::Dynamic call(rt::Args args) override;
    int arity() const override { return arity_; }
    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    std::vector<rt::Dynamic> captures_;
    Body body_;
    int arity_;
};

}  // namespace quonda::adv
