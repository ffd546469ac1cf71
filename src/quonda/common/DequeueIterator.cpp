/*
 * Walks a queue by a position counted from its front, asking the queue again at each step, so
 * hasNext has to be checked before next.
 */
#include "quonda/common/DequeueIterator.h"

#include <utility>

#include "quonda/common/Dequeue.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

DequeueIterator::DequeueIterator(rt::Ref<Dequeue> queue_) : queue(std::move(queue_)) {}

bool DequeueIterator::hasNext() {
    return i < rt::checkNotNull(queue.get())->size();
}

rt::Dynamic DequeueIterator::next() {
    // A removeFirst between two steps moves the remaining elements one position down, and the walk
    // then skips one.
    rt::Dynamic e = rt::checkNotNull(queue.get())->get(i);
    i = rt::wrapAdd(i, 1);
    return e;
}

void DequeueIterator::reflect(rt::ClassBuilder<DequeueIterator>& c) {
    // A companion of Dequeue, private to it: registered under its sub-package.
    c.name("com.brellwick.quonda.common._Dequeue.DequeueIterator")
        .ctor<rt::Ref<Dequeue>>()
        .field("queue", &DequeueIterator::queue)
        .field("i", &DequeueIterator::i)
        .method("hasNext", &DequeueIterator::hasNext)
        .method("next", &DequeueIterator::next);
}

}  // namespace quonda::common
