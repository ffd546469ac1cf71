#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "runtime/Dynamic.h"
#include "runtime/MemberCall.h"

namespace rt {

class ClassInfo;
class Tracer;

enum class MemberKind : uint8_t { Field, Property, Method, StaticField, StaticMethod, Constant };

// One reflected member. Which callbacks are set depends on the kind.
struct MemberInfo {
    MemberInfo() = default;
    MemberInfo(const MemberInfo&) = delete;
    MemberInfo& operator=(const MemberInfo&) = delete;

    std::string name;
    MemberKind kind = MemberKind::Field;
    bool readable = true;
    bool writable = true;
    // A field declared to hold a function value: never listed among the field names.
    bool holdsFunction = false;
    // A field read and written through member functions (a computed field): native code that
    // may run a script. A plain or checked field only copies a value in or out.
    bool runsCode = false;
    int arity = -1;  // methods: fixed argument count, -1 for any
    const ClassInfo* owner = nullptr;

    // Stored value of a field (or of a property that has one).
    MemberCall<Dynamic(RefObj*)> get;
    MemberCall<void(RefObj*, const Dynamic&)> set;
    // A property's get_/set_ accessors.
    MemberCall<Dynamic(RefObj*)> getAccessor;
    MemberCall<void(RefObj*, const Dynamic&)> setAccessor;
    // Methods.
    MemberCall<Dynamic(RefObj*, Args)> invoke;
    // Statics.
    MemberCall<Dynamic()> staticGet;
    MemberCall<void(const Dynamic&)> staticSet;
    MemberCall<Dynamic(Args)> staticInvoke;
    Dynamic constant;
    // Fields that hold references: reported to the collector (which may also clear them
    // through the same walk).
    MemberCall<void(RefObj*, Tracer&)> trace;

    bool isStatic() const noexcept { return kind == MemberKind::StaticField || kind == MemberKind::StaticMethod; }
    bool isFieldLike() const noexcept { return kind == MemberKind::Field || kind == MemberKind::Property; }

    // A callback calling f, which this member keeps (see keep) unless it fits in the callback.
    template <class Sig, class F>
    MemberCall<Sig> bind(F f) {
        if constexpr (MemberCall<Sig>::template fitsInline<F>) {
            return MemberCall<Sig>(f);
        } else {
            return MemberCall<Sig>::at(keep(std::move(f)));
        }
    }

    // Keeps v for as long as this member: in the member's own room when it is trivially
    // copyable and fits (what two member function pointers take), else on the heap.
    template <class V>
    const V* keep(V v) {
        if constexpr (std::is_trivially_copyable_v<V> && alignof(V) <= alignof(void*)) {
            size_t at = (roomUsed_ + alignof(V) - 1) / alignof(V) * alignof(V);
            if (at + sizeof(V) <= sizeof(room_)) {
                roomUsed_ = static_cast<uint8_t>(at + sizeof(V));
                return ::new (static_cast<void*>(room_ + at)) V(v);
            }
        }
        auto kept = std::make_unique<KeptValue<V>>(std::move(v));
        const V* out = &kept->value;
        kept->next = std::move(kept_);
        kept_ = std::move(kept);
        return out;
    }

private:
    struct Kept {
        virtual ~Kept() = default;
        std::unique_ptr<Kept> next;
    };
    template <class V>
    struct KeptValue final : Kept {
        explicit KeptValue(V v) : value(std::move(v)) {}
        V value;
    };

    uint8_t roomUsed_ = 0;
    std::unique_ptr<Kept> kept_;
    // Two member function pointers: a method's, or a property's getter and setter.
    alignas(void*) unsigned char room_[32];
};

}  // namespace rt
