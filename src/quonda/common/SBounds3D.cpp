/*
 * Holds the one Range that segment tests share and refills it in place, so a caller that needs the
 * limits for longer must copy them before the next primeRange.
 */
#include "quonda/common/SBounds3D.h"

#include "runtime/ClassBuilder.h"

namespace quonda::common {

rt::Ref<Range> SBounds3D::range;

Range& SBounds3D::primeRange(double tmin, double tmax) {
    // Scripts can write this field; a null put there simply leads to a new Range.
    if (!range)
        range = rt::make<Range>(tmin, tmax);
    else
        range->set(tmin, tmax);
    return *range;
}

void SBounds3D::reflect(rt::ClassBuilder<SBounds3D>& c) {
    c.name("com.brellwick.quonda.common.SBounds3D")
        .ctor<>()
        .constant("DELTA", DELTA)
        .staticField("range", &SBounds3D::range);
}

}  // namespace quonda::common
