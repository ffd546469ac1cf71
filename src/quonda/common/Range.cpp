/*
 * Stores two limits as given, without ordering them, so an empty interval can be represented too.
 */
#include "quonda/common/Range.h"

#include "runtime/ClassBuilder.h"

namespace quonda::common {

Range::Range(double a, double b) : tmin(a), tmax(b) {}

void Range::set(double a, double b) {
    tmin = a;
    tmax = b;
}

// Equal limits are a single point and not empty: (2, 2) gives false, (3, 2) gives true. A NaN
// limit also gives false.
bool Range::isEmpty() const {
    return tmin > tmax;
}

void Range::reflect(rt::ClassBuilder<Range>& c) {
    c.name("com.brellwick.quonda.common.Range")
        .ctor<double, double>()
        .field("tmin", &Range::tmin)
        .field("tmax", &Range::tmax)
        .method("set", &Range::set)
        .method("isEmpty", &Range::isEmpty);
}

}  // namespace quonda::common
