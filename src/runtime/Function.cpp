#include "runtime/Function.h"

#include "runtime/ClassInfo.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace rt {

const Dynamic detail::kNullValue;

bool Function::equals(const Function& other) const {
    return this == &other;
}

String Function::scriptText() const {
    return String("<function>");
}

Dynamic BoundMember::call(Args args) {
    if (member_->kind == MemberKind::StaticMethod) return member_->staticInvoke(args);
    RefObj* o = self_.asObject();
    if (!o) nullObjectReference();
    return member_->invoke(o, args);
}

bool BoundMember::equals(const Function& other) const {
    auto* o = dynamic_cast<const BoundMember*>(&other);
    return o && o->member_ == member_ && o->self_.asObject() == self_.asObject();
}

int BoundMember::arity() const {
    return member_->arity;
}

String BoundMember::scriptText() const {
    return String("<function " + member_->name + ">");
}

void BoundMember::traverse(Tracer& t) {
    t(self_);
}

void BoundMember::clearReferences() {
    self_ = Dynamic();
}

Dynamic makeFunction(std::function<Dynamic(Args)> fn, int arity) {
    return Dynamic(make<NativeFunction>(std::move(fn), arity));
}

Dynamic call(const Dynamic& f, Args args) {
    auto* fn = f.as<Function>();
    if (!fn) nullFunctionPointer();
    // Keep the function alive even if the call drops the last other reference to it.
    Ref<Function> keep(fn);
    return fn->call(args);
}

Dynamic call(const Dynamic& f, std::initializer_list<Dynamic> args) {
    return call(f, Args(args.begin(), args.size()));
}

void nullObjectReferenceFromFunction() {
    nullObjectReference();
}

void traceValue(Tracer& t, Dynamic& v) {
    t(v);
}

}  // namespace rt
