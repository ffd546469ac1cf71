#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::data {

// The `copy` of a stored data entry: a copy of the value stored, whichever copy it is
// called through. The entry holds it and it holds the entry; the collector walks that
// cycle through the reflected field.
class EntryCopier : public rt::RefObj {
    RT_CLASS(EntryCopier)
public:
    rt::Dynamic stored;

    explicit EntryCopier(rt::Dynamic stored);

    rt::Dynamic copy();
};

}  // namespace quonda::data
