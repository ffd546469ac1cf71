#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace rt {
struct EmptyInit;
}

namespace quonda::common {

// The elements of one iterator, then those of a second one; always one element ahead.
// A null element ends the sequence.
class DoubleIterator : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(DoubleIterator)
public:
    rt::Dynamic first;
    rt::Dynamic second;
    rt::Dynamic current;

    DoubleIterator(rt::Dynamic first, rt::Dynamic second);
    explicit DoubleIterator(const rt::EmptyInit&);

    bool hasNext() override;
    rt::Dynamic next();
    rt::Dynamic nextValue() override { return next(); }
    rt::Dynamic getNext();
};

}  // namespace quonda::common
