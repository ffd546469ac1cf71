#pragma once

#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::renderer {
class Color;
class Mat4;
class Point;
}  // namespace quonda::renderer

namespace render {

// What a view draws of a player's selection: its box, the matrix that places the box, the
// outline's colour and the grid laid over the ground under it. The selection is the HUD's (ui::Selection, above
// this layer), which implements it; any other value is none.
class RenderedSelection {
public:
    virtual ~RenderedSelection() = default;

    virtual quonda::common::Bounds3D_Float* selectedBounds() = 0;
    virtual quonda::renderer::Mat4* selectedBoundsTransform() = 0;
    // The colour the box's outline is drawn in.
    virtual quonda::renderer::Color* selectedColor() = 0;
    virtual quonda::renderer::Color* selectedGrid() = 0;
    virtual quonda::renderer::Point* selectedGridDir() = 0;

    // The selection a value holds, or null.
    static RenderedSelection* of(const rt::Dynamic& value);
};

}  // namespace render
