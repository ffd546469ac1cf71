#pragma once

#include <functional>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/Function.h"

namespace rt {

// A native function value whose captured values the cycle collector can see. A plain
// native function hides what its closure holds, so a closure that holds (through a map of
// locals, say) the handler that holds the closure makes a cycle nothing can break. The
// body gets the captures and the call's arguments.
class CapturingFunction final : public Function {
public:
    using Body = std::function<Dynamic(const std::vector<Dynamic>& captures, Args args)>;

    CapturingFunction(std::vector<Dynamic> captures, Body body, int arity);

    static Dynamic make(std::vector<Dynamic> captures, Body body, int arity);

    Dynamic call(Args args) override;
    int arity() const override { return arity_; }
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    std::vector<Dynamic> captures_;
    Body body_;
    int arity_;
};

}  // namespace rt
