#pragma once

// Conversion between script values and the C++ types that bound members use, and the
// call helpers built on it. Included by Function.h (for bindMethod) and ClassBuilder.h.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/Dynamic.h"

namespace rt {

// Argument conversion rules: missing or null number -> 0, null Bool -> false, float into int
// truncated, Bool -> 1/0, an object of the wrong class -> null.
bool argToBool(const Dynamic& v) noexcept;
int32_t argToInt(const Dynamic& v);
double argToNumber(const Dynamic& v);
String argToString(const Dynamic& v);

template <class X, class = void>
struct Conv;

template <>
struct Conv<Dynamic> {
    static const Dynamic& from(const Dynamic& v) noexcept { return v; }
    static Dynamic to(const Dynamic& v) noexcept { return v; }
};

template <>
struct Conv<bool> {
    static bool from(const Dynamic& v) noexcept { return argToBool(v); }
    static Dynamic to(bool b) noexcept { return Dynamic(b); }
};

template <class X>
struct Conv<X, std::enable_if_t<std::is_integral_v<X> && !std::is_same_v<X, bool>>> {
    static X from(const Dynamic& v) { return static_cast<X>(argToInt(v)); }
    static Dynamic to(X x) noexcept { return Dynamic::fromInt(x); }
};

template <class X>
struct Conv<X, std::enable_if_t<std::is_enum_v<X>>> {
    static X from(const Dynamic& v) { return static_cast<X>(argToInt(v)); }
    static Dynamic to(X x) noexcept { return Dynamic::fromInt(static_cast<std::underlying_type_t<X>>(x)); }
};

template <class X>
struct Conv<X, std::enable_if_t<std::is_floating_point_v<X>>> {
    static X from(const Dynamic& v) { return static_cast<X>(argToNumber(v)); }
    // Numbers handed to scripts follow the numeric rule, as every script number does.
    static Dynamic to(X x) noexcept { return Dynamic::number(static_cast<double>(x)); }
};

template <>
struct Conv<String> {
    static String from(const Dynamic& v) { return argToString(v); }
    static Dynamic to(const String& s) noexcept { return Dynamic(s); }
};

template <>
struct Conv<std::string> {
    static std::string from(const Dynamic& v) { return argToString(v).str(); }
    static Dynamic to(const std::string& s) { return Dynamic(String(s)); }
};

template <class U>
struct Conv<Ref<U>> {
    static Ref<U> from(const Dynamic& v) noexcept { return v.asRef<U>(); }
    static Dynamic to(const Ref<U>& r) noexcept {
        if constexpr (std::is_base_of_v<RefObj, U>)
            return Dynamic(r);
        else
            return Dynamic(dynamic_cast<const RefObj*>(r.get()));
    }
};

template <class U>
struct Conv<U*, std::enable_if_t<std::is_class_v<U>>> {
    static U* from(const Dynamic& v) noexcept { return v.as<U>(); }
    static Dynamic to(const U* p) noexcept {
        if constexpr (std::is_base_of_v<RefObj, U>)
            return Dynamic(static_cast<const RefObj*>(p));
        else
            return Dynamic(dynamic_cast<const RefObj*>(p));
    }
};

template <class X>
using ConvOf = Conv<std::remove_cv_t<std::remove_reference_t<X>>>;

// Values for optional trailing parameters: an argument left out or null takes its default.
struct Defaults {
    std::vector<Dynamic> values;
    Defaults() = default;
    Defaults(std::initializer_list<Dynamic> v) : values(v) {}
};

namespace detail {

extern const Dynamic kNullValue;

inline const Dynamic& argAt(Args args, size_t i, size_t arity, const Defaults& d) noexcept {
    bool given = i < args.size() && !args[i].isNull();
    if (given) return args[i];
    size_t nd = d.values.size();
    if (nd <= arity && i >= arity - nd) return d.values[i - (arity - nd)];
    return i < args.size() ? args[i] : kNullValue;
}

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using ArgTuple = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> : FnTraits<R (*)(A...)> {
    using Class = C;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};

// True when the function takes the raw argument list (rt::Args) and does its own conversion.
template <class F>
constexpr bool takesRawArgs() {
    using T = typename FnTraits<F>::ArgTuple;
    if constexpr (std::tuple_size_v<T> == 1)
        return std::is_same_v<std::remove_cv_t<std::remove_reference_t<std::tuple_element_t<0, T>>>, Args>;
    else
        return false;
}

template <class R, class Call>
Dynamic resultOf(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return Dynamic();
    } else {
        return ConvOf<R>::to(call());
    }
}

// Calls f(converted args...) where f is any callable taking the parameter types of F.
template <class F, class Call>
Dynamic callConverted(Args args, const Defaults& d, Call&& call) {
    using Tr = FnTraits<F>;
    using R = typename Tr::Ret;
    if constexpr (takesRawArgs<F>()) {
        return resultOf<R>([&]() -> decltype(auto) { return call(args); });
    } else {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return resultOf<R>([&]() -> decltype(auto) {
                return call(
                    ConvOf<std::tuple_element_t<I, typename Tr::ArgTuple>>::from(argAt(args, I, Tr::arity, d))...);
            });
        }
        (std::make_index_sequence<Tr::arity>{});
    }
}

template <class F>
constexpr int arityOf() {
    if constexpr (takesRawArgs<F>())
        return -1;
    else
        return static_cast<int>(FnTraits<F>::arity);
}

}  // namespace detail

// Calls a member function on obj with script arguments.
template <class T, class M>
Dynamic invokeMember(T* obj, M fn, Args args, const Defaults& d = {}) {
    return detail::callConverted<M>(
        args, d, [&](auto&&... a) -> decltype(auto) { return (obj->*fn)(std::forward<decltype(a)>(a)...); });
}

// Calls a free (or static) function with script arguments.
template <class F>
Dynamic invokeFree(F fn, Args args, const Defaults& d = {}) {
    return detail::callConverted<F>(args, d,
                                    [&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); });
}

}  // namespace rt
