#pragma once

#include <cstdint>

#include "render/RenderedSelection.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::renderer {
class Color;
class Mat4;
class Point;
}  // namespace quonda::renderer

namespace ui {

// What one player points at and how it is shown: the HUD resets it every frame, the held
// tool's action or the object under the cursor fills it by name, and the renderer and the
// HUD read it. Its point, box, matrix and colours are made once and changed in place, so
// whoever holds one of them sees the new values.
class Selection : public rt::RefObj, public render::RenderedSelection {
    RT_CLASS(Selection)
public:
    rt::Ref<quonda::renderer::Point> pos;
    rt::Ref<quonda::common::Bounds3D_Float> bounds;
    rt::Ref<quonda::renderer::Mat4> boundsTransform;
    rt::Dynamic object;  // a world object or null
    rt::Ref<quonda::renderer::Color> color;
    rt::Ref<quonda::common::mutable_::Mutable> warning;
    rt::Ref<quonda::renderer::Color> grid;
    rt::Ref<quonda::renderer::Point> gridDir;
    int32_t flags = 0;
    rt::Ref<quonda::common::mutable_::Mutable> actionTooltip;
    rt::Ref<quonda::common::mutable_::Mutable> altTooltip;
    rt::Ref<quonda::common::mutable_::Mutable> rotateTooltip;
    rt::Ref<quonda::common::mutable_::Mutable> centerTooltip;

    Selection();

    // No target: pos.x infinite (y, z, w kept), an inverted box that draws nothing and that
    // taking minima and maxima with cells grows to exactly those cells, the default colours.
    void reset();
    void setTooltips(const rt::Ref<quonda::common::mutable_::Mutable>& action,
                     const rt::Ref<quonda::common::mutable_::Mutable>& alt,
                     const rt::Ref<quonda::common::mutable_::Mutable>& rotate,
                     const rt::Ref<quonda::common::mutable_::Mutable>& center);

    // By name, the selected object keeps the world object class: any other value stores null.
    rt::Dynamic getObject() const { return object; }
    void setObject(const rt::Dynamic& value);

    // What the renderer draws of it.
    quonda::common::Bounds3D_Float* selectedBounds() override { return bounds.get(); }
    quonda::renderer::Mat4* selectedBoundsTransform() override { return boundsTransform.get(); }
    quonda::renderer::Color* selectedColor() override { return color.get(); }
    quonda::renderer::Color* selectedGrid() override { return grid.get(); }
    quonda::renderer::Point* selectedGridDir() override { return gridDir.get(); }
};

}  // namespace ui
