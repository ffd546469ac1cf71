#include "script/ScriptFunction.h"

#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "script/Interp.h"
#include "script/InterpHost.h"
#include "script/ScriptBudget.h"
#include "script/SpareBlocks.h"
#include "script/ThreadSpares.h"

namespace script {

namespace {

using FunctionSpares = ThreadSpares<SpareBlocks<sizeof(ScriptFunction)>>;

}  // namespace

void* ScriptFunction::operator new(size_t size) {
    if (auto* s = FunctionSpares::get())
        if (void* p = s->take()) return p;
    return rt::RefObj::operator new(size);  // charged to the script memory
}

void ScriptFunction::operator delete(void* p, size_t size) noexcept {
    if (auto* s = FunctionSpares::get(); s && s->keep(p)) return;
    rt::RefObj::operator delete(p, size);
}

rt::Dynamic ScriptFunction::call(rt::Args args) {
    // A collected cycle may have cleared the interpreter while a holder still calls.
    if (!interp_) rt::nullFunctionPointer();
    rt::Ref<Interp> keep = interp_;
    if (ScriptBudget::running()) return keep->callScript(*this, args);
    // Called from native code with no run around it: the call is a run with its budget,
    // and one that runs past it is reported and yields null, as a failing call outside a
    // try does.
    const ScriptBudget::Run budget;
    try {
        return keep->callScript(*this, args);
    } catch (const rt::ScriptException& e) {
        if (!ScriptBudget::spent()) throw;
        InterpHost::printError(e.value());
    }
    return rt::Dynamic();
}

rt::String ScriptFunction::scriptText() const {
    if (node_->extra->named) return rt::String("<function " + node_->name->text.str() + ">");
    return rt::String("<function>");
}

void ScriptFunction::traverse(rt::Tracer& t) {
    t(interp_);
    t(captured_);
    t(vars_);
}

void ScriptFunction::clearReferences() {
    interp_ = nullptr;
    captured_ = nullptr;
    vars_ = nullptr;
}

}  // namespace script
