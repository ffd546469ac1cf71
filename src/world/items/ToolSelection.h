#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::renderer {
class Mat4;
class Point;
}  // namespace quonda::renderer

namespace world {

// A player's selection record as the tool operations reach it: by name, so that the record
// (a class of the HUD) or any script object with the same fields serves. Its point, box and
// matrix are read once and changed in place.
class ToolSelection {
public:
    explicit ToolSelection(const rt::Dynamic& selection);

    quonda::renderer::Point& pos() const { return *pos_; }
    quonda::common::Bounds3D_Float& bounds() const { return *bounds_; }
    quonda::renderer::Mat4& boundsTransform() const;
    int32_t flags() const;
    void setFlags(int32_t flags) const;
    void setWarning(const rt::Dynamic& text) const;
    // The cell of pos: each coordinate rounded with floor(v + 0.5).
    void cell(int32_t& x, int32_t& y, int32_t& z) const;

private:
    rt::Dynamic record_;
    // The point and box as read, held: a script run by a tool may replace the record's fields.
    rt::Dynamic posHeld_, boundsHeld_;
    quonda::renderer::Point* pos_;
    quonda::common::Bounds3D_Float* bounds_;
};

}  // namespace world
