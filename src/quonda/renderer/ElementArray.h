#pragma once

#include <cstdint>
#include <vector>

#include "runtime/ArrayBase.h"
#include "runtime/Convert.h"

namespace quonda::renderer {

// The element list of a matrix: growable 64-bit floats that scripts see as an array,
// while the math reads and writes the native storage directly. Reads outside the list
// give null to scripts (0 to the math); a write past the end grows it with zeros; a
// negative index stores nothing.
class ElementArray final : public rt::ArrayBase {
public:
    ElementArray() = default;
    explicit ElementArray(std::vector<double> values) : items(std::move(values)) {}

    std::vector<double> items;

    int32_t length() const override { return static_cast<int32_t>(items.size()); }
    rt::Dynamic get(int32_t index) const override;
    void set(int32_t index, const rt::Dynamic& value) override;
    const rt::BuiltinTable* builtins() const override;

    // A script value as an element list: an element list as it is, any other array of
    // numbers converted into a new one, anything else null.
    static rt::Ref<ElementArray> fromValue(const rt::Dynamic& value);
};

}  // namespace quonda::renderer

// Bound members take element lists through this conversion, so that a script array of
// other numbers becomes a new element list rather than null. It sits beside the class so
// that every binding sees the same rule.
template <>
struct rt::Conv<rt::Ref<quonda::renderer::ElementArray>> {
    static rt::Ref<quonda::renderer::ElementArray> from(const rt::Dynamic& v) {
        return quonda::renderer::ElementArray::fromValue(v);
    }
    static rt::Dynamic to(const rt::Ref<quonda::renderer::ElementArray>& r) noexcept { return rt::Dynamic(r); }
};
