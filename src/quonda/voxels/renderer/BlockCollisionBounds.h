#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}

namespace quonda::voxels::renderer {

// Walks the whole cells a box overlaps, x fastest, then y, then z, and stops only at the
// cells its lookup calls solid (an answer of 0 or more, which is kept as the cell's code).
// One walker serves every collision query of an area; set() starts a new walk.
class BlockCollisionBounds : public rt::RefObj {
    RT_CLASS(BlockCollisionBounds)
public:
    // Margin that getBounds adds around a cell on every side.
    static double PAD;

    rt::Ref<rt::ArrayObj> cache;
    int32_t sx = 0, sy = 0, sz = 0;
    int32_t ex = 0, ey = 0, ez = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t ramp = 0;
    // (x, y, z) -> code; negative means not solid, no answer counts as 0.
    rt::Dynamic exists;

    BlockCollisionBounds() = default;

    BlockCollisionBounds* set(const rt::Dynamic& lookup, const common::Bounds3D_Float* box);
    bool hasNext() const;
    void next();
    int32_t getRamp() const;
    void getBounds(common::Bounds3D_Float* box) const;
    rt::Ref<rt::ArrayObj> getData();
};

}  // namespace quonda::voxels::renderer
