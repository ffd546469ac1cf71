#include "runtime/IteratorWalk.h"

#include <utility>

#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"

namespace rt {

IteratorWalk::IteratorWalk(Dynamic iterator) noexcept
    : iterator_(std::move(iterator)), native_(NativeIterator::of(iterator_)) {}

bool IteratorWalk::hasNext() {
    if (native_) return native_->hasNext();
    const Dynamic answer = hasNextAnswer();
    return answer.isBool() && answer.asBool();
}

Dynamic IteratorWalk::hasNextAnswer() {
    if (native_) return Dynamic(native_->hasNext());
    // By name: the language iterates a script's own object with hasNext and next.
    return callMethod(iterator_, "hasNext", Args());
}

Dynamic IteratorWalk::next() {
    if (native_) return native_->nextValue();
    // By name: the language iterates a script's own object with hasNext and next.
    return callMethod(iterator_, "next", Args());
}

}  // namespace rt
