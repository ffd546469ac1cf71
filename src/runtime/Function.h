#pragma once

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <typeinfo>

#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace rt {

struct MemberInfo;

// Out-of-line helpers for the templates below (keeps Tracer and errors out of this header).
[[noreturn]] void nullObjectReferenceFromFunction();
void traceValue(Tracer& t, Dynamic& v);

// A function value: a bound method, a native or static function, or a script closure (the
// interpreter derives its own kind).
class Function : public RefObj {
public:
    virtual Dynamic call(Args args) = 0;
    // The call of a caller that keeps this function alive until the call returns (a listener
    // record that holds it for life): kinds that guard their own lifetime may skip that here.
    virtual Dynamic callHeld(Args args) { return call(args); }
    // Identity unless a kind says otherwise (bound methods compare object and member).
    virtual bool equals(const Function& other) const;
    // Fixed argument count, or -1 when any count is taken.
    virtual int arity() const { return -1; }
    String scriptText() const override;
    // Every function is of the function kind, which is how a value is told to be one.
    ValueKind valueKind() const final { return kKindRoot; }
    using KindRoot = Function;
    static constexpr ValueKind kKindRoot = ValueKind::Function;
};

// A native function; equal only to itself.
class NativeFunction final : public Function {
public:
    NativeFunction(std::function<Dynamic(Args)> fn, int arity) : fn_(std::move(fn)), arity_(arity) {}
    Dynamic call(Args args) override { return fn_(args); }
    int arity() const override { return arity_; }

private:
    std::function<Dynamic(Args)> fn_;
    int arity_;
};

// A reflected method read by name, bound to its object.
class BoundMember final : public Function {
public:
    BoundMember(Dynamic self, const MemberInfo* member) noexcept : self_(std::move(self)), member_(member) {}
    Dynamic call(Args args) override;
    bool equals(const Function& other) const override;
    int arity() const override;
    String scriptText() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;
    const Dynamic& self() const noexcept { return self_; }
    const MemberInfo* member() const noexcept { return member_; }

private:
    Dynamic self_;  // null for a static method
    const MemberInfo* member_;
};

// A C++ method bound to its object, for listeners that are removed again later.
template <class C, class M>
class NativeBoundMethod final : public Function {
public:
    NativeBoundMethod(C* obj, M method) noexcept : self_(static_cast<const RefObj*>(obj)), obj_(obj), method_(method) {}
    Dynamic call(Args args) override {
        Dynamic keep = self_;  // the call may drop the last other reference to this function
        return NativeBoundMethod::callHeld(args);
    }
    // While the caller holds this function, self_ holds obj_: no reference of its own.
    Dynamic callHeld(Args args) override {
        if (!self_.isObject()) nullObjectReferenceFromFunction();
        return invokeMember(obj_, method_, args);
    }
    bool equals(const Function& other) const override {
        // The class is final: its type alone tells it, at less than a cast's cost.
        if (typeid(other) != typeid(NativeBoundMethod)) return false;
        auto& o = static_cast<const NativeBoundMethod&>(other);
        return o.obj_ == obj_ && o.method_ == method_;
    }
    int arity() const override { return detail::arityOf<M>(); }
    void traverse(Tracer& t) override { traceValue(t, self_); }
    void clearReferences() override { self_ = Dynamic(); }

private:
    Dynamic self_;  // holds obj_
    C* obj_;
    M method_;
};

// A native function value.
Dynamic makeFunction(std::function<Dynamic(Args)> fn, int arity = -1);

// obj's method as a function value; two bindings of one method of one object are equal.
template <class C, class M>
Dynamic bindMethod(C* obj, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    return Dynamic(make<NativeBoundMethod<C, M>>(obj, method));
}
template <class C, class M>
Dynamic bindMethod(const Ref<C>& obj, M method) {
    return bindMethod(obj.get(), method);
}

// Calls a function value; null throws "Null Function Pointer".
Dynamic call(const Dynamic& f, Args args);
Dynamic call(const Dynamic& f, std::initializer_list<Dynamic> args);

}  // namespace rt
