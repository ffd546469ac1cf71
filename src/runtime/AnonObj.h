#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/RefObj.h"

namespace rt {

// An anonymous object: named fields in insertion order; a field may hold a function.
class AnonObj final : public RefObj {
public:
    using Field = std::pair<String, Dynamic>;

    AnonObj() = default;
    AnonObj(std::initializer_list<std::pair<std::string_view, Dynamic>> fields);

    // The field's value, or null.
    Dynamic get(std::string_view name) const;
    // Replaces the field, or adds it at the end.
    void set(std::string_view name, Dynamic value);
    bool has(std::string_view name) const;
    bool remove(std::string_view name);
    const std::vector<Field>& fields() const noexcept { return fields_; }

    ValueKind valueKind() const override { return ValueKind::Anon; }
    // Its toString field's result when it holds a function, else "{ a => 1, b => 2 }".
    String scriptText() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    Field* find(std::string_view name);
    const Field* find(std::string_view name) const;
    std::vector<Field> fields_;
};

}  // namespace rt
