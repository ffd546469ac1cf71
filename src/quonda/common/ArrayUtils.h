#pragma once

#include "runtime/Class.h"
#include "runtime/TypedArray.h"

namespace quonda::common {

// Block copies between typed arrays of one element type, for buffer uploads and meshing.
class ArrayUtils : public rt::RefObj {
    RT_CLASS(ArrayUtils)
public:
    ArrayUtils() = delete;

    // Copies as many elements as the shorter array holds, bit for bit, from the start of
    // the source to the start of the destination (destination first).
    static void copyUint32(rt::Uint32Array* destination, rt::Uint32Array* source);
    static void copyFloat32(rt::Float32Array* destination, rt::Float32Array* source);
};

}  // namespace quonda::common
