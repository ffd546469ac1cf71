#include "quonda/common/CompoundIterator.h"

#include <utility>

#include "quonda/common/ByName.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

CompoundIterator::CompoundIterator(rt::Dynamic iterators_) : iterators(std::move(iterators_)) {}

rt::Ref<CompoundIterator> CompoundIterator::make(const rt::Dynamic& source) {
    // By name: make is a script static, handed any iterable (an array, a map, or a script's
    // own record with iterator).
    return rt::make<CompoundIterator>(callByName(source, "iterator", {}));
}

bool CompoundIterator::hasNext() {
    if (current.isNull()) current = getNext();
    return !current.isNull();
}

rt::Dynamic CompoundIterator::next() {
    if (current.isNull()) current = getNext();
    return std::exchange(current, rt::Dynamic());
}

rt::Dynamic CompoundIterator::getNext() {
    // By name: the iteration protocol: an iterator may be a script's own object with hasNext and next.
    if (!iterator.isNull() && iteratorHasNext(iterator)) return callByName(iterator, "next", {});
    while (iteratorHasNext(iterators)) {
        iterator = callByName(iterators, "next", {});
        if (!iterator.isNull() && iteratorHasNext(iterator)) return callByName(iterator, "next", {});
    }
    return {};
}

void CompoundIterator::reflect(rt::ClassBuilder<CompoundIterator>& c) {
    c.name("com.brellwick.quonda.common.CompoundIterator")
        .ctor<rt::Dynamic>()
        .field("iterators", &CompoundIterator::iterators)
        .field("iterator", &CompoundIterator::iterator)
        .field("current", &CompoundIterator::current)
        .method("hasNext", &CompoundIterator::hasNext)
        .method("next", &CompoundIterator::next)
        .method("getNext", &CompoundIterator::getNext)
        .staticMethod("make", &CompoundIterator::make);
}

}  // namespace quonda::common
