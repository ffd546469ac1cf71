/*
 * Walks an array by position, reading the length afresh on each hasNext, so elements added during
 * the loop are visited too. Once clearReferences has dropped the array, the iterator reports its
 * end and next returns null.
 */
#include "runtime/ArrayIterator.h"

#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"

namespace rt {

void ArrayIterator::reflect(ClassBuilder<ArrayIterator>& c) {
    c.name("com.brellwick.quonda.runtime.ArrayIterator")
        .noCtor()
        .method("hasNext", &ArrayIterator::hasNext)
        .method("next", &ArrayIterator::next);
}

bool ArrayIterator::hasNext() {
    return array_ && index_ < array_->length();
}

Dynamic ArrayIterator::next() {
    if (!array_) return Dynamic();
    int32_t i = index_;
    Dynamic v = array_->get(i);
    // Stops at the largest index instead of overflowing. Calling next past the end still advances
    // and yields null.
    if (i < INT32_MAX) ++index_;
    if (!keyValue_) return v;
    return Dynamic(make<AnonObj>(
        std::initializer_list<std::pair<std::string_view, Dynamic>>{{"key", Dynamic(i)}, {"value", std::move(v)}}));
}

Ref<ArrayIterator> ArrayIterator::copy() const {
    Ref<ArrayIterator> c = make<ArrayIterator>(array_, keyValue_);
    // The constructor starts at 0, so the position is carried over by hand; from then on the two
    // advance separately.
    c->index_ = index_;
    return c;
}

void ArrayIterator::traverse(Tracer& t) {
    t(array_);
}

void ArrayIterator::clearReferences() {
    array_ = nullptr;
}

}  // namespace rt
