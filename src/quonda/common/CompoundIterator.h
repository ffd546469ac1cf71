#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace quonda::common {

// Joins the elements of the iterators that an outer iterator yields into one sequence,
// fetching at most one element ahead. Null elements end the sequence.
class CompoundIterator : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(CompoundIterator)
public:
    rt::Dynamic iterators;
    rt::Dynamic iterator;
    rt::Dynamic current;

    explicit CompoundIterator(rt::Dynamic iterators = {});

    static rt::Ref<CompoundIterator> make(const rt::Dynamic& source);

    bool hasNext() override;
    rt::Dynamic next();
    rt::Dynamic nextValue() override { return next(); }
    rt::Dynamic getNext();
};

}  // namespace quonda::common
