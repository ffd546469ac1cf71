#pragma once

#include <cstddef>
#include <type_traits>

#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace quonda::display {

// An owning reference to an object through one of the pure interfaces it implements
// (Displayable, Focusable...). The interfaces are not objects themselves, since one object
// may implement several of them beside its own class; this keeps the object alive and the
// interface at hand. Two references are equal when they name the same object, whichever
// interface pointer they were made from.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() noexcept = default;
    InterfaceRef(std::nullptr_t) noexcept {}
    // An interface of something that is no object is taken for null: nothing could hold it.
    InterfaceRef(I* p) noexcept : object_(p ? dynamic_cast<rt::RefObj*>(p) : nullptr), iface_(object_ ? p : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, I*>>>
    InterfaceRef(const rt::Ref<U>& r) noexcept : InterfaceRef(static_cast<I*>(r.get())) {}

    // The object as this interface, or null when it does not implement it.
    static InterfaceRef fromValue(const rt::Dynamic& v) noexcept { return InterfaceRef(v.as<I>()); }

    I* get() const noexcept { return object_ ? iface_ : nullptr; }
    I* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }
    rt::RefObj* object() const noexcept { return object_.get(); }
    // The held object as a mutable reference, for a collector's walk that may clear it.
    rt::Ref<rt::RefObj>& objectRef() noexcept { return object_; }
    rt::Dynamic toValue() const noexcept { return rt::Dynamic(object_); }

    bool operator==(const InterfaceRef& o) const noexcept { return object_ == o.object_; }
    bool operator==(std::nullptr_t) const noexcept { return !object_; }
    template <class U>
    bool operator==(const rt::Ref<U>& o) const noexcept {
        return object_.get() == dynamic_cast<const rt::RefObj*>(o.get());
    }

private:
    rt::Ref<rt::RefObj> object_;
    I* iface_ = nullptr;
};

}  // namespace quonda::display

// By name an interface reference reads as its object; a value of another kind reads as null.
template <class I>
struct rt::Conv<quonda::display::InterfaceRef<I>> {
    static quonda::display::InterfaceRef<I> from(const Dynamic& v) noexcept {
        return quonda::display::InterfaceRef<I>::fromValue(v);
    }
    static Dynamic to(const quonda::display::InterfaceRef<I>& r) noexcept { return r.toValue(); }
};
