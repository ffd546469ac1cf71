#pragma once

// Cell and object tests shared by the area's walkability tests and its path search.

#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::voxels::world {
class Material;
}

namespace world {

class Area;
class BaseObject;

namespace walk {

// The material of a cell (material 0 outside the grid or past the registry's end).
const quonda::voxels::world::Material& materialAt(Area& a, int32_t x, int32_t y, int32_t z);
// Blocking with a ramp value other than -1.
bool solid(const quonda::voxels::world::Material& m);
// The named hook of the object definition's parameters, or null.
rt::Dynamic hook(BaseObject& o, const char* name);
// A hook's answer that refuses: null or false.
bool refuses(const rt::Dynamic& answer);
// Calls a "canEnter" hook with the tile centre in the object's body frame.
bool hookAllows(BaseObject& o, const rt::Dynamic& canEnter, int32_t x, int32_t y, int32_t z, int32_t mask);
// The objects over the box whose definition's `block` shares a bit with mask, in query order.
std::vector<rt::Ref<BaseObject>> blockersIn(Area& a, quonda::common::Bounds3D_Float* box, double margin,
                                            const rt::Dynamic& shapeFilter, int32_t mask);
// The box (x0, y0, z0) to (x1, y1, z1) in the area's scratch box, valid until its next use.
quonda::common::Bounds3D_Float* scratchBox(double x0, double y0, double z0, double x1, double y1, double z1);
// The walker column (x, y, z) to (x + 1, y + 1, z + 2), in the scratch box.
inline quonda::common::Bounds3D_Float* walkerBox(int32_t x, int32_t y, int32_t z) {
    return scratchBox(x, y, z, double(x) + 1, double(y) + 1, double(z) + 2);
}

}  // namespace walk
}  // namespace world
