#pragma once

#include <cstdint>
#include <utility>

#include "runtime/Class.h"
#include "runtime/NativeIterator.h"

namespace rt {

// The value of the range operator a...b: counts min up to (not including) max.
class IntIterator final : public RefObj, public NativeIterator {
    RT_CLASS(IntIterator)
public:
    IntIterator(int32_t min = 0, int32_t max = 0) : min(min), max(max) {}
    int32_t min;
    int32_t max;
    bool hasNext() override { return min < max; }
    // Returns min, then increases it by 1.
    int32_t next() { return std::exchange(min, wrapIncrement(min)); }
    Dynamic nextValue() override { return Dynamic(next()); }

private:
    static int32_t wrapIncrement(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }
};

}  // namespace rt
