#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics4/VertexData.h"
#include "runtime/Class.h"
#include "runtime/String.h"

namespace platform::graphics4 {

// The layout of one vertex: named attributes of float vectors, packed one after another
// in the order they were added. The names are the ones the vertex programs declare.
class VertexStructure : public rt::RefObj {
    RT_CLASS(VertexStructure)
public:
    struct Element {
        std::string name;
        VertexData data;
    };

    // An attribute kind scripts name by a number no kind has is refused (the layout
    // would not know its size).
    void add(const rt::String& name, VertexData data);

    // A new structure with the same elements.
    rt::Ref<VertexStructure> copy() const;

    // Bytes of one vertex.
    int32_t byteSize() const;
    int32_t size() const { return static_cast<int32_t>(elements_.size()); }
    const std::vector<Element>& elements() const { return elements_; }
    // Bytes from the vertex start to element i.
    int32_t offsetOf(int32_t i) const;

private:
    std::vector<Element> elements_;
};

}  // namespace platform::graphics4
