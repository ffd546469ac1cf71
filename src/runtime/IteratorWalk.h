#pragma once

#include "runtime/Dynamic.h"

namespace rt {

class NativeIterator;

// Steps through any iterator value: an engine iterator (NativeIterator) by type, any other
// object through the hasNext and next it answers by name, since the language's iterator
// protocol lets a script hand in its own object with those two. For values a script may
// hand in (a for-in's source, an argument of a script-visible method, a writable field);
// an iterator only the engine makes is walked through NativeIterator alone.
class IteratorWalk {
public:
    explicit IteratorWalk(Dynamic iterator) noexcept;

    // The engine iterator walked, or null for a script's object.
    NativeIterator* native() const noexcept { return native_; }
    // Whether another item follows: a script's answer counts only when it is a Bool true.
    bool hasNext();
    // hasNext's answer as given: a Bool from an engine iterator, whatever a script's object
    // returns, for callers that read it by a rule of their own.
    Dynamic hasNextAnswer();
    Dynamic next();

private:
    Dynamic iterator_;  // keeps the walked object alive
    NativeIterator* native_;
};

}  // namespace rt
