#pragma once

#include "quonda/common/Range.h"
#include "runtime/Class.h"

namespace quonda::common {

// Class-level values shared by both 3D box kinds. Never instantiated by the engine.
class SBounds3D : public rt::RefObj {
    RT_CLASS(SBounds3D)
public:
    // Added to every coordinate difference of a segment test so that an axis-parallel
    // segment never divides by zero.
    static constexpr double DELTA = 0.00001;

    // The one result object of every segment test: created by the first test, reused
    // (and overwritten) by each later one. Scripts may replace it.
    static rt::Ref<Range> range;

    // The shared range primed with the given limits, created on first use.
    static Range& primeRange(double tmin, double tmax);
};

}  // namespace quonda::common
