#include "quonda/common/DoubleIterator.h"

#include <typeinfo>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/IteratorWalk.h"

namespace quonda::common {

DoubleIterator::DoubleIterator(rt::Dynamic first_, rt::Dynamic second_)
    : first(std::move(first_)), second(std::move(second_)) {
    current = getNext();
}

// For record readers: no fetch, nothing held.
DoubleIterator::DoubleIterator(const rt::EmptyInit&) {}

bool DoubleIterator::hasNext() {
    return !current.isNull();
}

rt::Dynamic DoubleIterator::next() {
    return std::exchange(current, getNext());
}

rt::Dynamic DoubleIterator::getNext() {
    // A loop rather than the call into itself: the second iterator takes the first's place.
    for (;;) {
        // A view extending a view extending ... hands out a chain of these, each nested in
        // the second place of the one before. A nested one that nothing else holds and that
        // still has an element gives its element and its two iterators over to this one, so
        // every element is one step away however long the chain.
        auto* inner = first.as<DoubleIterator>();
        if (inner && typeid(*inner) == typeid(DoubleIterator) && inner->refCount() == 1 && second.isNull() &&
            !inner->current.isNull()) {
            rt::Dynamic element = std::exchange(inner->current, rt::Dynamic());
            second = std::exchange(inner->second, rt::Dynamic());
            first = std::exchange(inner->first, rt::Dynamic());  // lets the nested one go
            return element;
        }
        // The two are fields and constructor arguments: a script may hand in its own iterators.
        if (rt::IteratorWalk walk(first); walk.hasNext()) return walk.next();
        if (second.isNull()) return {};
        first = std::exchange(second, rt::Dynamic());
    }
}

void DoubleIterator::reflect(rt::ClassBuilder<DoubleIterator>& c) {
    c.name("com.brellwick.quonda.common.DoubleIterator")
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("first", &DoubleIterator::first)
        .field("second", &DoubleIterator::second)
        .field("current", &DoubleIterator::current)
        .method("hasNext", &DoubleIterator::hasNext)
        .method("next", &DoubleIterator::next)
        .method("getNext", &DoubleIterator::getNext);
}

}  // namespace quonda::common
