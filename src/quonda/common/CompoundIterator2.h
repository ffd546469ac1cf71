#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace rt {
struct EmptyInit;
}

namespace quonda::common {

// Joins the elements of the iterables that an outer iterator yields into one sequence,
// always one element ahead (the first is fetched by the constructor). Null elements end
// the sequence.
class CompoundIterator2 : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(CompoundIterator2)
public:
    rt::Dynamic iterators;
    rt::Dynamic iterator;
    rt::Dynamic current;

    explicit CompoundIterator2(rt::Dynamic iterators);
    explicit CompoundIterator2(const rt::EmptyInit&);

    static rt::Ref<CompoundIterator2> make(const rt::Dynamic& source);

    bool hasNext() override;
    rt::Dynamic next();
    rt::Dynamic nextValue() override { return next(); }
    rt::Dynamic getNext();
};

}  // namespace quonda::common
