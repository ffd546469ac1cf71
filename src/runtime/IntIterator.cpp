#include "runtime/IntIterator.h"

#include "runtime/ClassBuilder.h"

namespace rt {

void IntIterator::reflect(ClassBuilder<IntIterator>& c) {
    c.name("com.brellwick.quonda.runtime.IntIterator")
        .ctor<int32_t, int32_t>()
        .field("min", &IntIterator::min)
        .field("max", &IntIterator::max)
        .method("hasNext", &IntIterator::hasNext)
        .method("next", &IntIterator::next);
}

}  // namespace rt
