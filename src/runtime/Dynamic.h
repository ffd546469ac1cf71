#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/Ref.h"
#include "runtime/RefObj.h"
#include "runtime/String.h"

namespace rt {

// A script value: null, Bool, Int (int32), Float (double), String or object. 16 bytes.
class Dynamic {
public:
    enum class Kind : uint8_t { Null, Bool, Int, Float, String, Object };

    Dynamic() noexcept : raw_(0), kind_(Kind::Null) {}
    Dynamic(std::nullptr_t) noexcept : Dynamic() {}
    Dynamic(bool b) noexcept : raw_(0), kind_(Kind::Bool) { b_ = b; }
    Dynamic(int32_t i) noexcept : raw_(0), kind_(Kind::Int) { i_ = i; }
    Dynamic(double f) noexcept : f_(f), kind_(Kind::Float) {}
    Dynamic(const char* s) : Dynamic(String(s)) {}
    Dynamic(std::string_view s) : Dynamic(String(s)) {}
    Dynamic(const std::string& s) : Dynamic(String(s)) {}
    Dynamic(const String& s) noexcept;
    Dynamic(String&& s) noexcept;
    Dynamic(const RefObj* o) noexcept;
    template <class T>
    Dynamic(const Ref<T>& r) noexcept : Dynamic(objectOf(r.get())) {}
    template <class T>
    Dynamic(Ref<T>&& r) noexcept : Dynamic() {
        if (RefObj* p = objectOf(r.detach())) {
            o_ = p;
            kind_ = Kind::Object;
        }
    }

    // Any integral type, kept as its low 32 bits.
    template <class I>
    static Dynamic fromInt(I v) noexcept {
        return Dynamic(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    // The numeric rule: a whole value from -1 to 255 is stored as Int, anything else as Float.
    static Dynamic number(double v) noexcept;

    Dynamic(const Dynamic& o) noexcept : raw_(o.raw_), kind_(o.kind_) { retain(); }
    Dynamic(Dynamic&& o) noexcept : raw_(o.raw_), kind_(o.kind_) { o.kind_ = Kind::Null; }
    ~Dynamic() { release(); }
    // Inline: values are copied and dropped at every step of a script, and only strings
    // and objects carry a count.
    Dynamic& operator=(const Dynamic& o) noexcept {
        o.retain();
        release();
        raw_ = o.raw_;
        kind_ = o.kind_;
        return *this;
    }
    Dynamic& operator=(Dynamic&& o) noexcept {
        if (this != &o) {
            release();
            raw_ = o.raw_;
            kind_ = o.kind_;
            o.kind_ = Kind::Null;
        }
        return *this;
    }

    Kind kind() const noexcept { return kind_; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    bool isBool() const noexcept { return kind_ == Kind::Bool; }
    bool isInt() const noexcept { return kind_ == Kind::Int; }
    bool isFloat() const noexcept { return kind_ == Kind::Float; }
    bool isNumber() const noexcept { return kind_ == Kind::Int || kind_ == Kind::Float; }
    bool isString() const noexcept { return kind_ == Kind::String; }
    bool isObject() const noexcept { return kind_ == Kind::Object; }

    // Raw access: the caller has checked the kind.
    bool asBool() const noexcept { return b_; }
    int32_t asInt() const noexcept { return i_; }
    double asFloat() const noexcept { return f_; }
    // Int or Float as a double.
    double asNumber() const noexcept { return kind_ == Kind::Int ? double(i_) : f_; }
    String asString() const noexcept;
    std::string_view stringView() const noexcept;
    RefObj* asObject() const noexcept { return kind_ == Kind::Object ? o_ : nullptr; }

    // The object as T, or nullptr when it is no T (or no object).
    template <class T>
    T* as() const noexcept {
        return kind_ == Kind::Object ? objectCast<T>(o_) : nullptr;
    }
    template <class T>
    Ref<T> asRef() const noexcept {
        return Ref<T>(as<T>());
    }

private:
    // Counted kinds (String, Object) sort last, so one comparison keeps plain values inline.
    bool counted() const noexcept { return kind_ >= Kind::String; }
    void retain() const noexcept {
        if (counted()) retainCounted();
    }
    void release() const noexcept {
        if (counted()) releaseCounted();
    }
    void retainCounted() const noexcept;
    void releaseCounted() const noexcept;

    union {
        bool b_;
        int32_t i_;
        double f_;
        detail::StringRep* s_;
        RefObj* o_;
        uint64_t raw_;
    };
    Kind kind_;
};

static_assert(sizeof(Dynamic) == 16, "Dynamic must stay 16 bytes");

// Arguments of a call.
using Args = std::span<const Dynamic>;

}  // namespace rt
