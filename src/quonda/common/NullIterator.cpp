/*
 * Makes the empty iterator available to scripts with a no-argument constructor and the next and
 * hasNext pair.
 */
#include "quonda/common/NullIterator.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {
void NullIterator::reflect(rt::ClassBuilder<NullIterator>& c) {
    c.name("com.brellwick.quonda.common.NullIterator")
        .ctor<>()
        .method("next", &NullIterator::next)
        .method("hasNext", &NullIterator::hasNext);
}

}  // namespace quonda::common
