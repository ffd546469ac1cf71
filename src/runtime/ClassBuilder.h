#pragma once

// The binding templates: include only from the .cpp files that define reflect() and from
// registration functions.

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "runtime/Class.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Convert.h"
#include "runtime/Tracer.h"

namespace rt {

// Passed to a constructor T(rt::EmptyInit) that builds an instance without the work of the
// real constructor (what record readers fill in field by field).
struct EmptyInit {};

template <class T>
const ClassInfo* registerClass();

namespace detail {

template <class F>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};

template <class F>
constexpr bool holdsReference = std::is_same_v<F, Dynamic> || IsRef<F>::value;

inline const Defaults kNoDefaults;

// The script error of a write that would empty a field declared non-null: "Window.size
// cannot be null" (the declaring class's short name and the field's name).
[[noreturn]] void nullRefused(const MemberInfo& field);

inline bool isNullValue(const Dynamic& v) noexcept { return v.isNull(); }
template <class U>
bool isNullValue(const Ref<U>& r) noexcept {
    return !r;
}

}  // namespace detail

// Which pass over reflect() a builder serves. Registration declares the class (its name and
// parent) and leaves every other call alone; the class's first use defines it, running
// reflect() again for the members, constructor and factory. So reflect() declares members
// only, and what else it does at registration goes through onRegister.
enum class ReflectPass : uint8_t { Declare, Define };

// The work behind a declaration runs once per class in a run, if at all, and out of line: a
// declaring pass over reflect() (a test per line) then pages none of it in. Called from cold
// code only, it would be taken for cold itself and placed among the reflect() functions,
// which the declaring pass reads: noipa keeps it with the rest of its class's code (clang,
// which has no such attribute, keeps it there anyway).
#if defined(__clang__)
#define RT_BUILDER_PART [[gnu::noinline]]
#else
#define RT_BUILDER_PART [[gnu::noipa]]
#endif
#define RT_BUILDER_CALL [[gnu::always_inline]] inline

// One line per member:
//   c.name("com.brellwick.quonda.common.Range").ctor<double, double>()
//    .field("tmin", &Range::tmin).method("set", &Range::set);
template <class T>
class ClassBuilder {
public:
    ClassBuilder(ClassInfo& info, ReflectPass pass) : info_(info), declaring_(pass == ReflectPass::Declare) {}

    RT_BUILDER_CALL ClassBuilder& name(std::string_view fullName) {
        if (declaring_) info_.setName(fullName);
        return *this;
    }

    // Runs f when the class registers, once: reflect() itself runs again when the members
    // are declared.
    RT_BUILDER_CALL ClassBuilder& onRegister(void (*f)()) {
        if (declaring_) f();
        return *this;
    }

    template <class P>
    RT_BUILDER_CALL ClassBuilder& parent() {
        static_assert(std::is_base_of_v<P, T>, "the parent must be a base class");
        if (declaring_) info_.setParent(registerClass<P>());
        return *this;
    }
    // An interface (RT_INTERFACE) the class implements beside its parent: type tests by
    // class record answer true for it. Its members are not inherited; the class declares its own.
    template <class I>
    ClassBuilder& implements() {
        static_assert(std::is_base_of_v<I, T> && !std::is_base_of_v<RefObj, I>, "an interface the class derives from");
        info_.addInterface(registerClass<I>());
        return *this;
    }

    // Constructor arguments converted by the argument rules; the defaults apply to the last
    // parameters. ctor<rt::Args>() hands the raw list to a constructor T(rt::Args).
    template <class... A>
    RT_BUILDER_CALL ClassBuilder& ctor(Defaults defaults = {}) {
        if (!declaring_) defineCtor<A...>(std::move(defaults));
        return *this;
    }
    template <class... A>
    RT_BUILDER_CALL ClassBuilder& ctorDefaults(Defaults defaults) {
        return ctor<A...>(std::move(defaults));
    }
    // Instances made by f from the raw argument list, with arity for the call rules: for a
    // class whose instances are built-in values (a map class makes maps).
    RT_BUILDER_CALL ClassBuilder& factory(Dynamic (*f)(Args), int arity) {
        if (!declaring_) info_.setConstructor(f, arity);
        ctorDeclared_ = true;
        return *this;
    }
    // The class stands for a kind of built-in value, which test tells (ClassInfo::holds).
    RT_BUILDER_CALL ClassBuilder& valueTest(ClassInfo::ValueTest test) {
        if (declaring_) info_.setValueTest(test);
        return *this;
    }
    // Scripts cannot create instances of this class by name.
    RT_BUILDER_CALL ClassBuilder& noCtor() {
        ctorDeclared_ = true;
        return *this;
    }
    // How to make an instance without running the constructor's work: f() -> Ref<T>.
    template <class F>
    RT_BUILDER_CALL ClassBuilder& emptyFactory(F f) {
        if (!declaring_) defineEmptyFactory(f);
        return *this;
    }

    template <class F, class C>
    RT_BUILDER_CALL ClassBuilder& field(std::string_view n, F C::*m) {
        if (!declaring_) fieldInfo(n, m, true);
        return *this;
    }
    // A field kept in a member struct of the class (state the class hands to a helper by
    // reference): scripts see an ordinary field of the class.
    template <class F, class S, class C>
    RT_BUILDER_CALL ClassBuilder& field(std::string_view n, S C::*part, F S::*m) {
        if (!declaring_) partFieldInfo(n, part, m);
        return *this;
    }
    template <class F, class C>
    RT_BUILDER_CALL ClassBuilder& fieldReadOnly(std::string_view n, F C::*m) {
        if (!declaring_) fieldInfo(n, m, false);
        return *this;
    }
    // A reference field that native code reads without a check: scripts may replace its
    // value but never empty it (null, or an object of the wrong class, is refused with a
    // script error naming the class and field). Only writes by name are checked: the class
    // itself may still leave it null, and its own readers must then say what that means.
    template <class F, class C>
    RT_BUILDER_CALL ClassBuilder& nonNullField(std::string_view n, F C::*ptr) {
        static_assert(detail::holdsReference<F>, "only a reference field can refuse null");
        if (!declaring_) defineNonNullField(n, ptr);
        return *this;
    }
    // A field declared to hold a function value (a callback). The list of field names leaves
    // it out even while it is null, as it leaves out every field that holds a function.
    template <class F, class C>
    RT_BUILDER_CALL ClassBuilder& functionField(std::string_view n, F C::*m) {
        if (!declaring_) fieldInfo(n, m, true).holdsFunction = true;
        return *this;
    }

    // A plain field whose value is kept in another shape than one member variable: reads
    // and writes by name go through the given member functions, which stay unlisted (no
    // get_/set_ methods), so scripts see an ordinary field.
    template <class G, class S>
    requires(std::is_member_function_pointer_v<G>&& std::is_member_function_pointer_v<S>)
        RT_BUILDER_CALL ClassBuilder& computedField(std::string_view n, G getter, S setter) {
        if (!declaring_) defineComputedField(n, getter, setter);
        return *this;
    }
    // The same, read-only.
    template <class G>
    requires std::is_member_function_pointer_v<G> ClassBuilder& computedField(std::string_view n, G getter) {
        MemberInfo& m = info_.addMember(n, MemberKind::Field);
        m.writable = false;
        m.runsCode = true;
        m.get = m.bind<Dynamic(RefObj*)>([getter](RefObj* o) { return invokeMember(self(o), getter, Args()); });
        return *this;
    }

    // A property read and written through accessors; the accessors are also the methods
    // get_<name> and set_<name>. Pass nullptr (or nothing) as setter for a read-only one.
    template <class G, class S = std::nullptr_t>
    requires std::is_member_function_pointer_v<G> RT_BUILDER_CALL ClassBuilder& property(std::string_view n, G getter,
                                                                                         S setter = nullptr) {
        if (!declaring_) defineProperty(n, getter, setter);
        return *this;
    }
    // A property with a stored field that plain (accessor-less) reads and writes reach.
    // With nullptr as getter the property reads its field directly and has no get_<name>
    // method: a field whose writes alone go through a setter.
    template <class F, class C, class G, class S = std::nullptr_t>
    requires(!std::is_function_v<F> && (std::is_member_function_pointer_v<G> || std::is_null_pointer_v<G>))
        RT_BUILDER_CALL ClassBuilder& property(std::string_view n, F C::*storage, G getter, S setter = nullptr) {
        if (!declaring_) defineStoredProperty(n, storage, getter, setter);
        return *this;
    }

    template <class M>
    requires std::is_member_function_pointer_v<M> RT_BUILDER_CALL ClassBuilder& method(std::string_view n, M fn,
                                                                                       Defaults defaults = {}) {
        if (!declaring_) defineMethod(n, fn, std::move(defaults));
        return *this;
    }

    template <class V>
    RT_BUILDER_CALL ClassBuilder& staticField(std::string_view n, V* var) {
        if (!declaring_) defineStaticField(n, var, true);
        return *this;
    }
    template <class V>
    RT_BUILDER_CALL ClassBuilder& staticFieldReadOnly(std::string_view n, V* var) {
        if (!declaring_) defineStaticField(n, var, false);
        return *this;
    }

    // A static function (a plain function pointer; `+[](...) {...}` turns a lambda into one).
    template <class F>
    requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> RT_BUILDER_CALL ClassBuilder&
    staticMethod(std::string_view n, F fn, Defaults defaults = {}) {
        if (!declaring_) defineStaticMethod(n, fn, std::move(defaults));
        return *this;
    }

    // A static value read (and written) through functions; reads like a static field.
    template <class G, class S = std::nullptr_t>
    RT_BUILDER_CALL ClassBuilder& staticProperty(std::string_view n, G getter, S setter = nullptr) {
        if (!declaring_) defineStaticProperty(n, getter, setter);
        return *this;
    }

    // A compile-time constant: listed, never read or written by name (a readable one is a staticFieldReadOnly).
    RT_BUILDER_CALL ClassBuilder& constant(std::string_view n, Dynamic value) {
        if (!declaring_) defineConstant(n, std::move(value));
        return *this;
    }

    // Registration: the default constructor and empty-instance factory when none was given.
    RT_BUILDER_PART void complete() {
        if (!ctorDeclared_) {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) defineCtor<>({});
        }
        if (!info_.hasEmptyFactory()) {
            if constexpr (std::is_constructible_v<T, EmptyInit> && !std::is_abstract_v<T>)
                info_.setEmptyFactory([]() { return Dynamic(make<T>(EmptyInit{})); });
            else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info_.setEmptyFactory([]() { return Dynamic(make<T>()); });
        }
    }

private:
    // An interface's own members reach the object through the language's cast.
    static T* self(RefObj* o) noexcept {
        if constexpr (std::is_base_of_v<RefObj, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }

    // Most members have no defaults: those share one empty list.
    static const Defaults* keepDefaults(MemberInfo& m, Defaults defaults) {
        if (defaults.values.empty()) return &detail::kNoDefaults;
        return m.keep(std::move(defaults));
    }

    template <class F, class Ptr>
    static void addTrace(MemberInfo& m, Ptr ptr) {
        if constexpr (detail::holdsReference<F>) {
            m.trace = [ptr](RefObj* o, Tracer& t) { t(self(o)->*ptr); };
        }
    }

    template <class... A>
    RT_BUILDER_PART void defineCtor(Defaults defaults) {
        using Sig = Ref<T> (*)(A...);
        info_.setConstructor(
            [d = std::move(defaults)](Args args) -> Dynamic {
                return detail::callConverted<Sig>(args, d,
                                                  [](auto&&... a) { return make<T>(std::forward<decltype(a)>(a)...); });
            },
            detail::arityOf<Sig>());
        ctorDeclared_ = true;
    }

    template <class F>
    RT_BUILDER_PART void defineEmptyFactory(F f) {
        info_.setEmptyFactory([f]() -> Dynamic { return Dynamic(f()); });
    }

    template <class F, class C>
    RT_BUILDER_PART MemberInfo& fieldInfo(std::string_view n, F C::*ptr, bool writable) {
        static_assert(!std::is_function_v<F>, "use method() for member functions");
        MemberInfo& m = info_.addMember(n, MemberKind::Field);
        m.writable = writable;
        m.get = [ptr](RefObj* o) { return ConvOf<F>::to(self(o)->*ptr); };
        if constexpr (!std::is_const_v<F>) {
            if (writable) m.set = [ptr](RefObj* o, const Dynamic& v) { self(o)->*ptr = ConvOf<F>::from(v); };
        }
        addTrace<F>(m, ptr);
        return m;
    }

    template <class F, class S, class C>
    RT_BUILDER_PART void partFieldInfo(std::string_view n, S C::*part, F S::*ptr) {
        static_assert(!std::is_function_v<F> && !std::is_const_v<F>, "a writable data member");
        MemberInfo& m = info_.addMember(n, MemberKind::Field);
        m.get = m.bind<Dynamic(RefObj*)>([part, ptr](RefObj* o) { return ConvOf<F>::to(self(o)->*part.*ptr); });
        m.set = m.bind<void(RefObj*, const Dynamic&)>(
            [part, ptr](RefObj* o, const Dynamic& v) { self(o)->*part.*ptr = ConvOf<F>::from(v); });
        if constexpr (detail::holdsReference<F>) {
            m.trace = m.bind<void(RefObj*, Tracer&)>([part, ptr](RefObj* o, Tracer& t) { t(self(o)->*part.*ptr); });
        }
    }

    template <class F, class C>
    RT_BUILDER_PART void defineNonNullField(std::string_view n, F C::*ptr) {
        MemberInfo& m = fieldInfo(n, ptr, true);
        const MemberInfo* info = &m;
        m.set = m.bind<void(RefObj*, const Dynamic&)>([ptr, info](RefObj* o, const Dynamic& v) {
            F value = ConvOf<F>::from(v);
            if (detail::isNullValue(value)) detail::nullRefused(*info);
            self(o)->*ptr = std::move(value);
        });
    }

    template <class G, class S>
    RT_BUILDER_PART void defineComputedField(std::string_view n, G getter, S setter) {
        MemberInfo& m = info_.addMember(n, MemberKind::Field);
        m.runsCode = true;
        m.get = m.bind<Dynamic(RefObj*)>([getter](RefObj* o) { return invokeMember(self(o), getter, Args()); });
        m.set = m.bind<void(RefObj*, const Dynamic&)>(
            [setter](RefObj* o, const Dynamic& v) { invokeMember(self(o), setter, Args(&v, 1)); });
    }

    template <class G, class S>
    RT_BUILDER_PART void defineProperty(std::string_view n, G getter, S setter) {
        MemberInfo& m = addProperty(n, getter, setter);
        m.get = [](RefObj*) { return Dynamic(); };  // nothing stored behind it
    }

    template <class F, class C, class G, class S>
    RT_BUILDER_PART void defineStoredProperty(std::string_view n, F C::*storage, G getter, S setter) {
        MemberInfo& m = addProperty(n, getter, setter);
        m.get = [storage](RefObj* o) { return ConvOf<F>::to(self(o)->*storage); };
        if constexpr (std::is_null_pointer_v<G>) m.getAccessor = m.get;
        m.set = [storage](RefObj* o, const Dynamic& v) { self(o)->*storage = ConvOf<F>::from(v); };
        addTrace<F>(m, storage);
    }

    template <class G, class S>
    MemberInfo& addProperty(std::string_view n, G getter, S setter) {
        MemberInfo& m = info_.addMember(n, MemberKind::Property);
        std::string nm(n);
        if constexpr (!std::is_null_pointer_v<G>) {
            if (!info_.hasOwnMember("get_" + nm, false)) defineMethod("get_" + nm, getter, {});
            m.getAccessor =
                m.bind<Dynamic(RefObj*)>([getter](RefObj* o) { return invokeMember(self(o), getter, Args()); });
        }
        if constexpr (!std::is_null_pointer_v<S>) {
            if (!info_.hasOwnMember("set_" + nm, false)) defineMethod("set_" + nm, setter, {});
        }
        if constexpr (std::is_null_pointer_v<S>) {
            m.writable = false;
        } else {
            m.setAccessor = m.bind<void(RefObj*, const Dynamic&)>(
                [setter](RefObj* o, const Dynamic& v) { invokeMember(self(o), setter, Args(&v, 1)); });
        }
        return m;
    }

    template <class M>
    RT_BUILDER_PART void defineMethod(std::string_view n, M fn, Defaults defaults) {
        MemberInfo& m = info_.addMember(n, MemberKind::Method);
        m.arity = detail::arityOf<M>();
        const Defaults* d = keepDefaults(m, std::move(defaults));
        m.invoke = m.bind<Dynamic(RefObj*, Args)>(
            [fn, d](RefObj* o, Args args) { return invokeMember(self(o), fn, args, *d); });
    }

    template <class V>
    RT_BUILDER_PART void defineStaticField(std::string_view n, V* var, bool writable) {
        MemberInfo& m = info_.addMember(n, MemberKind::StaticField);
        m.writable = writable;
        m.staticGet = m.bind<Dynamic()>([var]() { return ConvOf<V>::to(*var); });
        if constexpr (!std::is_const_v<V>) {
            if (writable)
                m.staticSet = m.bind<void(const Dynamic&)>([var](const Dynamic& v) { *var = ConvOf<V>::from(v); });
        }
    }

    template <class F>
    RT_BUILDER_PART void defineStaticMethod(std::string_view n, F fn, Defaults defaults) {
        MemberInfo& m = info_.addMember(n, MemberKind::StaticMethod);
        m.arity = detail::arityOf<F>();
        const Defaults* d = keepDefaults(m, std::move(defaults));
        m.staticInvoke = m.bind<Dynamic(Args)>([fn, d](Args args) { return invokeFree(fn, args, *d); });
    }

    template <class G, class S>
    RT_BUILDER_PART void defineStaticProperty(std::string_view n, G getter, S setter) {
        MemberInfo& m = info_.addMember(n, MemberKind::StaticField);
        m.staticGet = m.bind<Dynamic()>([getter]() { return invokeFree(getter, Args()); });
        if constexpr (std::is_null_pointer_v<S>) {
            m.writable = false;
        } else {
            m.staticSet = m.bind<void(const Dynamic&)>([setter](const Dynamic& v) { invokeFree(setter, Args(&v, 1)); });
        }
    }

    RT_BUILDER_PART void defineConstant(std::string_view n, Dynamic value) {
        MemberInfo& m = info_.addMember(n, MemberKind::Constant);
        m.readable = false;
        m.writable = false;
        m.constant = std::move(value);
    }

    ClassInfo& info_;
    const bool declaring_;
    bool ctorDeclared_ = false;
};

#undef RT_BUILDER_CALL
#undef RT_BUILDER_PART

namespace detail {

// T's members, constructor and factory: the pass over reflect() of the class's first use.
template <class T>
[[gnu::cold]] void defineClass(ClassInfo& info) {
    ClassBuilder<T> b(info, ReflectPass::Define);
    T::reflect(b);
    b.complete();
}

// registerClass's work, the first time.
template <class T>
[[gnu::cold, gnu::noinline]] const ClassInfo* declareClass() {
    auto info = std::make_unique<ClassInfo>();
    ClassInfo* p = info.get();
    detail::classInfoOf<T> = p;
    try {
        ClassBuilder<T> b(*p, ReflectPass::Declare);
        T::reflect(b);
        p->declare(&detail::defineClass<T>);
    } catch (...) {
        detail::classInfoOf<T> = nullptr;
        throw;
    }
    ClassRegistry::add(std::move(info));
    return p;
}

}  // namespace detail

// Registers T (and, through parent<P>(), its registered bases) once; later calls return the
// same ClassInfo. The class is declared now and defined on first need (ClassInfo).
template <class T>
[[gnu::always_inline]] inline const ClassInfo* registerClass() {
    if (const ClassInfo* done = detail::classInfoOf<T>) return done;
    return detail::declareClass<T>();
}

}  // namespace rt
