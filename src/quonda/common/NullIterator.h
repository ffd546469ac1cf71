#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// An iterator over nothing.
class NullIterator : public rt::RefObj {
    RT_CLASS(NullIterator)
public:
    NullIterator() = default;

    bool hasNext() const { return false; }
    rt::Dynamic next() const { return {}; }
};

}  // namespace quonda::common
