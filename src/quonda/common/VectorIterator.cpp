/*
 * Gives grids element access that tolerates any index, and walks a vector through that same
 * access. The iterator keeps a reference to the vector and a position; hasNext compares the
 * position with the current length, and next reads and then steps, so elements appended during a
 * walk are still reached.
 */
#include "quonda/common/VectorIterator.h"

#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

rt::Dynamic vectorRead(const rt::ArrayObj* vector, int32_t index) {
    const auto& items = rt::checkNotNull(vector)->items;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return {};
    return items[static_cast<size_t>(index)];
}

void vectorWrite(rt::ArrayObj* vector, int32_t index, const rt::Dynamic& value) {
    auto& items = rt::checkNotNull(vector)->items;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    items[static_cast<size_t>(index)] = value;
}

void vectorFill(rt::ArrayObj* vector, const rt::Dynamic& value) {
    for (auto& item : rt::checkNotNull(vector)->items) item = value;
}

VectorIterator::VectorIterator(rt::Ref<rt::ArrayObj> vector_) : vector(std::move(vector_)) {}

bool VectorIterator::hasNext() {
    const auto& items = rt::checkNotNull(vector.get())->items;
    // A negative i, which can be set through the reflected field, counts as having more: from -2,
    // next returns null twice before it reaches element 0.
    return i < 0 || static_cast<size_t>(i) < items.size();
}

rt::Dynamic VectorIterator::next() {
    rt::Dynamic e = vectorRead(vector.get(), i);
    // Steps even when the read was past the end, so extra calls move the position beyond elements
    // appended later.
    i = rt::wrapAdd(i, 1);
    return e;
}

void VectorIterator::reflect(rt::ClassBuilder<VectorIterator>& c) {
    c.name("com.brellwick.quonda.common.VectorIterator")
        .ctor<rt::Ref<rt::ArrayObj>>()
        .field("vector", &VectorIterator::vector)
        .field("i", &VectorIterator::i)
        .method("hasNext", &VectorIterator::hasNext)
        .method("next", &VectorIterator::next);
}

}  // namespace quonda::common
