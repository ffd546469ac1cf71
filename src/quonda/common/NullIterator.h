/*
 * An iterator that is finished from the start: hasNext is false at once, and next and nextValue
 * give a default-constructed Dynamic instead of failing.
 */
#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace quonda::common {

// An iterator over nothing.
class NullIterator : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(NullIterator)
public:
    NullIterator() = default;

    bool hasNext() override { return false; }
    rt::Dynamic next() const { return {}; }
    rt::Dynamic nextValue() override { return next(); }
};

}  // namespace quonda::common
