#pragma once

#include <vector>

#include "runtime/ArrayBase.h"
#include "runtime/Footprint.h"

namespace rt {

// The script array: a growable list of values.
class ArrayObj final : public ArrayBase {
public:
    ArrayObj() = default;
    explicit ArrayObj(std::vector<Dynamic> values) : items(std::move(values)) { charged_.follow(items); }

    std::vector<Dynamic> items;

    // Room for n elements, charged to the script memory before it is made (ScriptMemory):
    // where scripts grow an array.
    void reserve(size_t n) { charged_.reserve(items, n); }

    int32_t length() const override { return static_cast<int32_t>(items.size()); }
    Dynamic get(int32_t index) const override;
    // An index at or past the end grows the array (new elements null); a negative one stores
    // nothing.
    void set(int32_t index, const Dynamic& value) override;

    const BuiltinTable* builtins() const override;
    void traverse(Tracer& t) override;
    void clearReferences() override;

private:
    Footprint charged_;
};

Ref<ArrayObj> makeArray(std::vector<Dynamic> items = {});
// An array of length nulls (none for a length below 1), its storage charged to the script
// memory before it is made: a size a script gives.
Ref<ArrayObj> makeNullArray(int32_t length);

}  // namespace rt
