#pragma once

#include "render/Overlay.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::display {
class ColorTransform;
}
namespace quonda::renderer {
class Color;
class ColorMatrix;
class QuadRenderable;
}  // namespace quonda::renderer

namespace render {

// A world object's ground decal: one tile cell stretched over a rectangle of the object's
// body space, lying 0.0015 above it. Every decal draws the one shared quad `face`, placed
// by a matrix built per frame; with `rotate` false the rectangle follows only the body's
// position and stays aligned with the world axes.
class QuadOverlay : public Overlay {
    RT_CLASS(QuadOverlay)
public:
    rt::Ref<quonda::common::Bounds3D_Float> bounds;  // the rectangle, in the plane z = min_z
    rt::Dynamic tile;                                // the cell drawn: its `sheet`, `x` and `y`
    rt::Ref<quonda::display::ColorTransform> color;
    double dist = 0.5;  // how far in front of the surface behind it the decal still shows
    rt::Ref<quonda::renderer::Color> emit;
    rt::Ref<quonda::renderer::ColorMatrix> color_;
    bool colorDirty = false;
    rt::Dynamic parent;  // the object whose body places the rectangle
    bool rotate = false;

    // The one-quad mesh of every decal, also the "quad" primitive; null until first made.
    static rt::Ref<quonda::renderer::QuadRenderable>& face;

    QuadOverlay(rt::Ref<quonda::common::Bounds3D_Float> bounds = nullptr, rt::Dynamic tile = {},
                rt::Dynamic parent = {}, bool rotate = false);

    // The colour transform's change callback: the next render rebuilds the colour matrix.
    void updateColor();
    // Draws nothing (with one warning) when the tile cell cannot be found, and nothing
    // when the decal has no rectangle or its parent no body.
    void render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                quonda::renderer::Camera* camera) override;
    // With `rotate`, the box of the four corners of the plane min_z turned with the body;
    // otherwise `bounds` moved by the body's position. Empty without a body.
    quonda::common::Bounds3D_Float* getBounds() override;

    static rt::Ref<quonda::renderer::QuadRenderable> getFace();
    // A new face, replacing the one every decal draws.
    static void makeFace();

private:
    bool warned_ = false;
};

}  // namespace render
