#pragma once

#include <memory>
#include <typeinfo>

#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"
#include "script/NodeTree.h"

namespace script {

class Interp;

// A function defined by a script: its node, a copy of the locals map where it was made
// (cells shared) and the variables map that was current there. Calls run on the
// interpreter that made it.
class ScriptFunction final : public rt::Function {
public:
    // Inline, taking over what its caller hands on: each closure made in a loop makes one,
    // and the caller then has no emptied holder left to drop.
    ScriptFunction(rt::Ref<Interp>&& interp, std::shared_ptr<NodeTree>&& tree, const Node* node,
                   rt::Ref<Locals>&& captured, const rt::Ref<rt::StringMap>& vars) noexcept
        : interp_(std::move(interp)),
          tree_(std::move(tree)),
          node_(node),
          captured_(std::move(captured)),
          vars_(vars) {}
    // Closures made in a loop make and drop a function each pass: an ended function's storage
    // is kept per thread for the next ones.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    rt::Dynamic call(rt::Args args) override;
    rt::String scriptText() const override;
    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

    // f's function when it is a ScriptFunction made by interp, else null: such a call can
    // skip the generic call path. The class is final, so the exact type decides.
    static ScriptFunction* madeBy(const rt::Dynamic& f, const Interp* interp) noexcept {
        rt::RefObj* o = f.asObject();
        if (!o || typeid(*o) != typeid(ScriptFunction)) return nullptr;
        auto* fn = static_cast<ScriptFunction*>(o);
        return fn->interp_.get() == interp ? fn : nullptr;
    }

    const Node* node() const noexcept { return node_; }
    const rt::Ref<Locals>& captured() const noexcept { return captured_; }
    const rt::Ref<rt::StringMap>& vars() const noexcept { return vars_; }

private:
    rt::Ref<Interp> interp_;
    std::shared_ptr<NodeTree> tree_;
    const Node* node_;
    rt::Ref<Locals> captured_;
    rt::Ref<rt::StringMap> vars_;
};

}  // namespace script
