#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "runtime/RefObj.h"

namespace rt {

// The object behind p: p itself for a RefObj, else the object that implements the interface
// T (an interface such as a screen region is held by Ref like an object: its count is the
// count of the object that implements it). Null for an interface no object implements.
template <class T>
RefObj* objectOf(T* p) noexcept {
    if constexpr (std::is_base_of_v<RefObj, std::remove_cv_t<T>>)
        return const_cast<RefObj*>(static_cast<const RefObj*>(p));
    else
        return const_cast<RefObj*>(dynamic_cast<const RefObj*>(p));
}

// Owning intrusive pointer to a RefObj, or to an interface that RefObjs implement.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (!p_) return;
        if constexpr (std::is_base_of_v<RefObj, std::remove_cv_t<T>>)
            objectOf(p_)->retain();
        else if (RefObj* o = objectOf(p_))
            o->retain();
        else
            p_ = nullptr;  // nothing could hold it
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (p_) objectOf(p_)->release();
    }

    Ref& operator=(const Ref& o) noexcept {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
    // Gives up ownership without releasing; the caller owns one reference.
    T* detach() noexcept {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return p_ == o.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

private:
    template <class U, class... A>
    friend class MakeAccess;
    struct Adopt {};
    // Takes over a reference the caller already holds.
    Ref(T* p, Adopt) noexcept : p_(p) {}

    T* p_ = nullptr;
};

template <class T, class... A>
class MakeAccess {
public:
    // The count a new object starts with is the reference handed out: taking it over spares
    // the two atomic operations of retaining and then dropping creation's own.
    static Ref<T> make(A&&... args) { return Ref<T>(new T(std::forward<A>(args)...), typename Ref<T>::Adopt{}); }
};

// The only way to create a RefObj.
template <class T, class... A>
Ref<T> make(A&&... args) {
    return MakeAccess<T, A...>::make(std::forward<A>(args)...);
}

template <class T, class U>
Ref<T> refCast(const Ref<U>& r) noexcept {
    return Ref<T>(objectCast<T>(r.get()));
}

}  // namespace rt

template <class T>
struct std::hash<rt::Ref<T>> {
    size_t operator()(const rt::Ref<T>& r) const noexcept { return std::hash<T*>()(r.get()); }
};
