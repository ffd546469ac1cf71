#include "quonda/common/CompoundIterator2.h"

#include <utility>

#include "quonda/common/ByName.h"
#include "quonda/common/CompoundIterator.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

CompoundIterator2::CompoundIterator2(rt::Dynamic iterators_) : iterators(std::move(iterators_)) {
    current = getNext();
}

rt::Ref<CompoundIterator2> CompoundIterator2::make(const rt::Dynamic& source) {
    // By name: make is a script static, handed any iterable (an array, a map, or a script's
    // own record with iterator).
    return rt::make<CompoundIterator2>(callByName(source, "iterator", {}));
}

// For record readers: no fetch, nothing held.
CompoundIterator2::CompoundIterator2(const rt::EmptyInit&) {}

bool CompoundIterator2::hasNext() {
    return !current.isNull();
}

rt::Dynamic CompoundIterator2::next() {
    return std::exchange(current, getNext());
}

rt::Dynamic CompoundIterator2::getNext() {
    // A null iterable is the caller's error; an iterable whose iterator() gives null counts
    // as empty.
    return joinedNext(iterator, iterators, [](const rt::Dynamic& iterable) {
        // By name: arrays answer iterator() as a built-in member, and a script's iterable its own.
        return callByName(iterable, "iterator", {});
    });
}

void CompoundIterator2::reflect(rt::ClassBuilder<CompoundIterator2>& c) {
    c.name("com.brellwick.quonda.common.CompoundIterator2")
        .ctor<rt::Dynamic>()
        .field("iterators", &CompoundIterator2::iterators)
        .field("iterator", &CompoundIterator2::iterator)
        .field("current", &CompoundIterator2::current)
        .method("hasNext", &CompoundIterator2::hasNext)
        .method("next", &CompoundIterator2::next)
        .method("getNext", &CompoundIterator2::getNext)
        .staticMethod("make", &CompoundIterator2::make);
}

}  // namespace quonda::common
