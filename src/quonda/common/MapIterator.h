#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace quonda::common {

class Entry;
class Values;

// Walks the pairs of a HashMap bucket by bucket, over the list of buckets taken when the
// walk began.
class MapIterator : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(MapIterator)
public:
    rt::Dynamic iterator;  // over the buckets
    rt::Ref<Values> values;
    int32_t cur = 0;

    explicit MapIterator(rt::Dynamic iterator = {});

    bool hasNext() override;
    rt::Ref<Entry> next();
    rt::Dynamic nextValue() override;
};

}  // namespace quonda::common
