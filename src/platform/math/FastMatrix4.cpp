/*
 * Publishes the sixteen cells of the 4x4 matrix as fields that scripts access one by one; values()
 * itself is not exposed. A cell's place in that list is 4 * column + row, so _31 lands at 4 * 3 +
 * 1 = 13. Cells start at zero, not as an identity matrix.
 */
#include "platform/math/FastMatrix4.h"

#include "runtime/ClassBuilder.h"

namespace platform::math {

void FastMatrix4::reflect(rt::ClassBuilder<FastMatrix4>& c) {
    c.name("platform.math.FastMatrix4")
        .field("_00", &FastMatrix4::_00)
        .field("_01", &FastMatrix4::_01)
        .field("_02", &FastMatrix4::_02)
        .field("_03", &FastMatrix4::_03)
        .field("_10", &FastMatrix4::_10)
        .field("_11", &FastMatrix4::_11)
        .field("_12", &FastMatrix4::_12)
        .field("_13", &FastMatrix4::_13)
        .field("_20", &FastMatrix4::_20)
        .field("_21", &FastMatrix4::_21)
        .field("_22", &FastMatrix4::_22)
        .field("_23", &FastMatrix4::_23)
        .field("_30", &FastMatrix4::_30)
        .field("_31", &FastMatrix4::_31)
        .field("_32", &FastMatrix4::_32)
        .field("_33", &FastMatrix4::_33);
}

}  // namespace platform::math
