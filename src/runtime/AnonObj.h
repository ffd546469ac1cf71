#pragma once

#include <initializer_list>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/Footprint.h"
#include "runtime/RefObj.h"

namespace rt {

// An anonymous object: named fields in insertion order; a field may hold a function.
class AnonObj final : public RefObj {
public:
    using Field = std::pair<String, Dynamic>;

    AnonObj() = default;
    AnonObj(std::initializer_list<std::pair<std::string_view, Dynamic>> fields);

    // p as an anonymous object, or null. Told by the exact type (the class is final) with
    // no virtual call, for the member accesses of scripts; a miss only costs the general path.
    static AnonObj* of(RefObj* p) noexcept {
        return p && &typeid(*p) == &typeid(AnonObj) ? static_cast<AnonObj*>(p) : nullptr;
    }

    // The field's value, or null.
    Dynamic get(std::string_view name) const;
    // Replaces the field, or adds it at the end.
    void set(std::string_view name, Dynamic value);
    // set for a name whose buffer a new field's key shares; the field's position.
    size_t put(const String& name, Dynamic value);
    bool has(std::string_view name) const;
    bool remove(std::string_view name);
    const std::vector<Field>& fields() const noexcept { return fields_; }

    // The value of the field at position slot when its key is name itself (the same
    // buffer), else null. Keys made from one shared name (an interpreter's interned member
    // names) share its buffer, so a place in a script that remembers where it found a field
    // checks that memory against the object's own key: no other field can pass.
    [[gnu::always_inline]] Dynamic* valueAt(size_t slot, const String& name) noexcept {
        if (slot < fields_.size() && fields_[slot].first.rep() == name.rep()) return &fields_[slot].second;
        return nullptr;
    }
    // The position of the field of that name, or npos. A key of the same text in another
    // buffer is given name's buffer, so that the next valueAt with name finds it.
    size_t indexOf(const String& name);
    static constexpr size_t npos = static_cast<size_t>(-1);

    ValueKind valueKind() const override { return ValueKind::Anon; }
    // Its toString field's result when it holds a function, else "{ a => 1, b => 2 }".
    String scriptText() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    Field* find(std::string_view name);
    const Field* find(std::string_view name) const;
    std::vector<Field> fields_;
    Footprint charged_;  // the fields' storage, charged as it grows
};

}  // namespace rt
