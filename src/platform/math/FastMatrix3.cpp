/*
 * Publishes the nine matrix cells to scripts as plain fields, which native code then gathers with
 * values(). The digits matter: _12 is column 1, row 2, and lands at index 3 * 1 + 2 = 5.
 */
#include "platform/math/FastMatrix3.h"

#include "runtime/ClassBuilder.h"

namespace platform::math {

void FastMatrix3::reflect(rt::ClassBuilder<FastMatrix3>& c) {
    c.name("platform.math.FastMatrix3")
        .field("_00", &FastMatrix3::_00)
        .field("_01", &FastMatrix3::_01)
        .field("_02", &FastMatrix3::_02)
        .field("_10", &FastMatrix3::_10)
        .field("_11", &FastMatrix3::_11)
        .field("_12", &FastMatrix3::_12)
        .field("_20", &FastMatrix3::_20)
        .field("_21", &FastMatrix3::_21)
        .field("_22", &FastMatrix3::_22);
}

}  // namespace platform::math
