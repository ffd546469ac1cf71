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

// The joined sequence's next element: that of the inner iterator `iterator`, else of the
// next inner iterator that innerOf makes from an item of the outer `iterators` (kept in
// `iterator`); null when the outer one is done. A null inner iterator counts as empty.
rt::Dynamic joinedNext(rt::Dynamic& iterator, const rt::Dynamic& iterators,
                       rt::Dynamic (*innerOf)(const rt::Dynamic& item));

}  // namespace quonda::common
