#include "quonda/common/CompoundIterator.h"

#include <utility>

#include "quonda/common/ByName.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IteratorWalk.h"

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

rt::Dynamic joinedNext(rt::Dynamic& iterator, const rt::Dynamic& iterators,
                       rt::Dynamic (*innerOf)(const rt::Dynamic& item)) {
    // Both are fields and the outer one a constructor argument: a script may hand in its own
    // iterators, and its outer one may yield them.
    for (;;) {
        if (!iterator.isNull()) {
            rt::IteratorWalk inner(iterator);
            if (inner.hasNext()) return inner.next();
        }
        rt::IteratorWalk outer(iterators);
        if (!outer.hasNext()) return {};
        iterator = innerOf(outer.next());
    }
}

rt::Dynamic CompoundIterator::getNext() {
    return joinedNext(iterator, iterators, [](const rt::Dynamic& item) { return item; });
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
