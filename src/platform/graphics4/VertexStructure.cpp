/*
 * Keeps an ordered list of attributes and derives sizes and offsets from it on demand, so nothing
 * cached can go stale after add. Every size goes back to floatsOf, whose 0 for unknown kinds is
 * what add tests.
 */
#include "platform/graphics4/VertexStructure.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace platform::graphics4 {

int32_t floatsOf(VertexData kind) {
    switch (kind) {
    case VertexData::Float32_1X: return 1;
    case VertexData::Float32_2X: return 2;
    case VertexData::Float32_3X: return 3;
    case VertexData::Float32_4X: return 4;
    }
    // Reached when a script number was cast to a kind outside the enum.
    return 0;
}

void VertexStructure::add(const rt::String& name, VertexData data) {
    if (floatsOf(data) == 0) rt::throwError("Unknown vertex data kind " + std::to_string(static_cast<int32_t>(data)));
    elements_.push_back({name.str(), data});
}

rt::Ref<VertexStructure> VertexStructure::copy() const {
    auto c = rt::make<VertexStructure>();
    c->elements_ = elements_;
    return c;
}

int32_t VertexStructure::byteSize() const {
    return offsetOf(size());
}

int32_t VertexStructure::offsetOf(int32_t i) const {
    int32_t bytes = 0;
    // For a 3-float then a 2-float attribute the offsets are 0 and 12; i = 2 or more gives the
    // full 20 bytes.
    for (int32_t k = 0; k < i && k < size(); ++k) bytes += 4 * floatsOf(elements_[static_cast<size_t>(k)].data);
    return bytes;
}

void VertexStructure::reflect(rt::ClassBuilder<VertexStructure>& c) {
    c.name("platform.graphics4.VertexStructure")
        .method("add", &VertexStructure::add)
        .method("byteSize", &VertexStructure::byteSize)
        .method("size", &VertexStructure::size);
}

}  // namespace platform::graphics4
