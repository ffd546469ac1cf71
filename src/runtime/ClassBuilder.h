#pragma once

// The binding templates: include only from the .cpp files that define reflect() and from
// registration functions.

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

// One line per member:
//   c.name("com.brellwick.quonda.common.Range").ctor<double, double>()
//    .field("tmin", &Range::tmin).method("set", &Range::set);
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    ClassBuilder& name(std::string_view fullName) {
        info_.setName(fullName);
        return *this;
    }

    template <class P>
    ClassBuilder& parent() {
        static_assert(std::is_base_of_v<P, T>, "the parent must be a base class");
        info_.setParent(registerClass<P>());
        return *this;
    }

    // Constructor arguments converted by the argument rules; the defaults apply to the last
    // parameters. ctor<rt::Args>() hands the raw list to a constructor T(rt::Args).
    template <class... A>
    ClassBuilder& ctor(Defaults defaults = {}) {
        using Sig = Ref<T> (*)(A...);
        info_.setConstructor(
            [d = std::move(defaults)](Args args) -> Dynamic {
                return detail::callConverted<Sig>(args, d,
                                                  [](auto&&... a) { return make<T>(std::forward<decltype(a)>(a)...); });
            },
            detail::arityOf<Sig>());
        ctorDeclared_ = true;
        return *this;
    }
    template <class... A>
    ClassBuilder& ctorDefaults(Defaults defaults) {
        return ctor<A...>(std::move(defaults));
    }
    // Scripts cannot create instances of this class by name.
    ClassBuilder& noCtor() {
        ctorDeclared_ = true;
        return *this;
    }
    // How to make an instance without running the constructor's work: f() -> Ref<T>.
    template <class F>
    ClassBuilder& emptyFactory(F f) {
        info_.setEmptyFactory([f]() -> Dynamic { return Dynamic(f()); });
        return *this;
    }

    template <class F, class C>
    ClassBuilder& field(std::string_view n, F C::*m) {
        return addField(n, m, true);
    }
    template <class F, class C>
    ClassBuilder& fieldReadOnly(std::string_view n, F C::*m) {
        return addField(n, m, false);
    }
    // A reference field that native code reads without a check: scripts may replace its
    // value but never empty it (null, or an object of the wrong class, is refused with a
    // script error naming the class and field). Only writes by name are checked: the class
    // itself may still leave it null, and its own readers must then say what that means.
    template <class F, class C>
    ClassBuilder& nonNullField(std::string_view n, F C::*ptr) {
        static_assert(detail::holdsReference<F>, "only a reference field can refuse null");
        MemberInfo& m = fieldInfo(n, ptr, true);
        const MemberInfo* info = &m;
        m.set = m.bind<void(RefObj*, const Dynamic&)>([ptr, info](RefObj* o, const Dynamic& v) {
            F value = ConvOf<F>::from(v);
            if (detail::isNullValue(value)) detail::nullRefused(*info);
            self(o)->*ptr = std::move(value);
        });
        return *this;
    }
    // A field declared to hold a function value (a callback). The list of field names leaves
    // it out even while it is null, as it leaves out every field that holds a function.
    template <class F, class C>
    ClassBuilder& functionField(std::string_view n, F C::*m) {
        fieldInfo(n, m, true).holdsFunction = true;
        return *this;
    }

    // A plain field whose value is kept in another shape than one member variable: reads
    // and writes by name go through the given member functions, which stay unlisted (no
    // get_/set_ methods), so scripts see an ordinary field.
    template <class G, class S>
    requires(std::is_member_function_pointer_v<G>&& std::is_member_function_pointer_v<S>)
        ClassBuilder& computedField(std::string_view n, G getter, S setter) {
        MemberInfo& m = info_.addMember(n, MemberKind::Field);
        m.get = m.bind<Dynamic(RefObj*)>([getter](RefObj* o) { return invokeMember(self(o), getter, Args()); });
        m.set = m.bind<void(RefObj*, const Dynamic&)>(
            [setter](RefObj* o, const Dynamic& v) { invokeMember(self(o), setter, Args(&v, 1)); });
        return *this;
    }

    // A property read and written through accessors; the accessors are also the methods
    // get_<name> and set_<name>. Pass nullptr (or nothing) as setter for a read-only one.
    template <class G, class S = std::nullptr_t>
    requires std::is_member_function_pointer_v<G> ClassBuilder& property(std::string_view n, G getter,
                                                                         S setter = nullptr) {
        MemberInfo& m = addProperty(n, getter, setter);
        m.get = [](RefObj*) { return Dynamic(); };  // nothing stored behind it
        return *this;
    }
    // A property with a stored field that plain (accessor-less) reads and writes reach.
    // With nullptr as getter the property reads its field directly and has no get_<name>
    // method: a field whose writes alone go through a setter.
    template <class F, class C, class G, class S = std::nullptr_t>
    requires(!std::is_function_v<F> && (std::is_member_function_pointer_v<G> || std::is_null_pointer_v<G>))
        ClassBuilder& property(std::string_view n, F C::*storage, G getter, S setter = nullptr) {
        MemberInfo& m = addProperty(n, getter, setter);
        m.get = [storage](RefObj* o) { return ConvOf<F>::to(self(o)->*storage); };
        if constexpr (std::is_null_pointer_v<G>) m.getAccessor = m.get;
        m.set = [storage](RefObj* o, const Dynamic& v) { self(o)->*storage = ConvOf<F>::from(v); };
        addTrace<F>(m, storage);
        return *this;
    }

    template <class M>
    requires std::is_member_function_pointer_v<M> ClassBuilder& method(std::string_view n, M fn,
                                                                       Defaults defaults = {}) {
        MemberInfo& m = info_.addMember(n, MemberKind::Method);
        m.arity = detail::arityOf<M>();
        const Defaults* d = keepDefaults(m, std::move(defaults));
        m.invoke = m.bind<Dynamic(RefObj*, Args)>(
            [fn, d](RefObj* o, Args args) { return invokeMember(self(o), fn, args, *d); });
        return *this;
    }

    template <class V>
    ClassBuilder& staticField(std::string_view n, V* var) {
        return addStaticField(n, var, true);
    }
    template <class V>
    ClassBuilder& staticFieldReadOnly(std::string_view n, V* var) {
        return addStaticField(n, var, false);
    }

    // A static function (a plain function pointer; `+[](...) {...}` turns a lambda into one).
    template <class F>
    requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> ClassBuilder& staticMethod(
        std::string_view n, F fn, Defaults defaults = {}) {
        MemberInfo& m = info_.addMember(n, MemberKind::StaticMethod);
        m.arity = detail::arityOf<F>();
        const Defaults* d = keepDefaults(m, std::move(defaults));
        m.staticInvoke = m.bind<Dynamic(Args)>([fn, d](Args args) { return invokeFree(fn, args, *d); });
        return *this;
    }

    // A static value read (and written) through functions; reads like a static field.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& staticProperty(std::string_view n, G getter, S setter = nullptr) {
        MemberInfo& m = info_.addMember(n, MemberKind::StaticField);
        m.staticGet = m.bind<Dynamic()>([getter]() { return invokeFree(getter, Args()); });
        if constexpr (std::is_null_pointer_v<S>) {
            m.writable = false;
        } else {
            m.staticSet = m.bind<void(const Dynamic&)>([setter](const Dynamic& v) { invokeFree(setter, Args(&v, 1)); });
        }
        return *this;
    }

    // A compile-time constant: listed, never read or written by name (a readable one is a staticFieldReadOnly).
    ClassBuilder& constant(std::string_view n, Dynamic value) {
        MemberInfo& m = info_.addMember(n, MemberKind::Constant);
        m.readable = false;
        m.writable = false;
        m.constant = std::move(value);
        return *this;
    }

    // Registration: the default constructor and empty-instance factory when none was given.
    void complete() {
        if (!ctorDeclared_) {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) ctor<>();
        }
        if (!info_.hasEmptyFactory()) {
            if constexpr (std::is_constructible_v<T, EmptyInit> && !std::is_abstract_v<T>)
                info_.setEmptyFactory([]() { return Dynamic(make<T>(EmptyInit{})); });
            else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                info_.setEmptyFactory([]() { return Dynamic(make<T>()); });
        }
    }

private:
    static T* self(RefObj* o) noexcept { return static_cast<T*>(o); }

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

    template <class F, class C>
    ClassBuilder& addField(std::string_view n, F C::*ptr, bool writable) {
        fieldInfo(n, ptr, writable);
        return *this;
    }

    template <class F, class C>
    MemberInfo& fieldInfo(std::string_view n, F C::*ptr, bool writable) {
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

    template <class G, class S>
    MemberInfo& addProperty(std::string_view n, G getter, S setter) {
        MemberInfo& m = info_.addMember(n, MemberKind::Property);
        std::string nm(n);
        if constexpr (!std::is_null_pointer_v<G>) {
            if (!info_.hasOwnMember("get_" + nm, false)) method("get_" + nm, getter);
            m.getAccessor =
                m.bind<Dynamic(RefObj*)>([getter](RefObj* o) { return invokeMember(self(o), getter, Args()); });
        }
        if constexpr (!std::is_null_pointer_v<S>) {
            if (!info_.hasOwnMember("set_" + nm, false)) method("set_" + nm, setter);
        }
        if constexpr (std::is_null_pointer_v<S>) {
            m.writable = false;
        } else {
            m.setAccessor = m.bind<void(RefObj*, const Dynamic&)>(
                [setter](RefObj* o, const Dynamic& v) { invokeMember(self(o), setter, Args(&v, 1)); });
        }
        return m;
    }

    template <class V>
    ClassBuilder& addStaticField(std::string_view n, V* var, bool writable) {
        MemberInfo& m = info_.addMember(n, MemberKind::StaticField);
        m.writable = writable;
        m.staticGet = m.bind<Dynamic()>([var]() { return ConvOf<V>::to(*var); });
        if constexpr (!std::is_const_v<V>) {
            if (writable)
                m.staticSet = m.bind<void(const Dynamic&)>([var](const Dynamic& v) { *var = ConvOf<V>::from(v); });
        }
        return *this;
    }

    ClassInfo& info_;
    bool ctorDeclared_ = false;
};

// Registers T (and, through parent<P>(), its registered bases) once; later calls return the
// same ClassInfo.
template <class T>
const ClassInfo* registerClass() {
    if (const ClassInfo* done = detail::classInfoOf<T>) return done;
    auto info = std::make_unique<ClassInfo>();
    ClassInfo* p = info.get();
    detail::classInfoOf<T> = p;
    try {
        ClassBuilder<T> b(*p);
        T::reflect(b);
        b.complete();
        p->finish();
    } catch (...) {
        detail::classInfoOf<T> = nullptr;
        throw;
    }
    ClassRegistry::add(std::move(info));
    return p;
}

}  // namespace rt
