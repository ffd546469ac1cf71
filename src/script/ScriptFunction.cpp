#include "script/ScriptFunction.h"

#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "script/Interp.h"
#include "script/SpareBlocks.h"
#include "script/ThreadSpares.h"

namespace script {

namespace {

using FunctionSpares = ThreadSpares<SpareBlocks<sizeof(ScriptFunction)>>;

}  // namespace

void* ScriptFunction::operator new(size_t size) {
    if (auto* s = FunctionSpares::get())
        if (void* p = s->take()) return p;
    return ::operator new(size);
}

void ScriptFunction::operator delete(void* p, size_t) noexcept {
    if (auto* s = FunctionSpares::get(); s && s->keep(p)) return;
    ::operator delete(p);  // the unsized form: not every compiler declares the sized one by default
}

rt::Dynamic ScriptFunction::call(rt::Args args) {
    // A collected cycle may have cleared the interpreter while a holder still calls.
    if (!interp_) rt::nullFunctionPointer();
    rt::Ref<Interp> keep = interp_;
    return keep->callScript(*this, args);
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
