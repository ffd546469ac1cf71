#pragma once

#include <vector>

#include "runtime/ArrayBase.h"

namespace rt {

// The script array: a growable list of values.
class ArrayObj final : public ArrayBase {
public:
    ArrayObj() = default;
    explicit ArrayObj(std::vector<Dynamic> values) : items(std::move(values)) {}

    std::vector<Dynamic> items;

    int32_t length() const override { return static_cast<int32_t>(items.size()); }
    Dynamic get(int32_t index) const override;
    // An index at or past the end grows the array (new elements null); a negative one stores
    // nothing.
    void set(int32_t index, const Dynamic& value) override;

    const BuiltinTable* builtins() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;
};

Ref<ArrayObj> makeArray(std::vector<Dynamic> items = {});

}  // namespace rt
