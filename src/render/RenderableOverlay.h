#pragma once

#include "render/Overlay.h"

namespace quonda::display {
class ColorTransform;
}
namespace quonda::renderer {
class Color;
class ColorMatrix;
class Mat4;
class Point;
}  // namespace quonda::renderer
namespace quonda::voxels::world {
class TexturedObject;
}

namespace render {

// A whole static model drawn as an overlay, which scripts make and put into an area's
// overlay list. The overlay program reads the static object vertex layout and poses
// nothing, so a mesh with animations (stored skinned) is refused.
class RenderableOverlay : public Overlay {
    RT_CLASS(RenderableOverlay)
public:
    rt::Ref<quonda::voxels::world::TexturedObject> renderable;
    rt::Ref<quonda::renderer::Mat4> transform;  // model space to world space
    rt::Ref<quonda::display::ColorTransform> color;
    bool clampTextures = false;
    rt::Ref<quonda::renderer::Color> emit;  // all four go to "emit": alpha is the depth range
    rt::Ref<quonda::renderer::Point> texCrop;
    rt::Ref<quonda::renderer::ColorMatrix> color_;
    bool colorDirty = false;

    // Copies the emission colour (default (0, 0, 0, 1)) and the model's texture crop.
    RenderableOverlay(rt::Ref<quonda::voxels::world::TexturedObject> renderable = nullptr, double x = 0, double y = 0,
                      double z = 0, rt::Ref<quonda::renderer::Color> emit = nullptr);

    void updateColor();
    // Draws nothing when a script emptied one of the members the drawing needs.
    void render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                quonda::renderer::Camera* camera) override;
    // The box of the model's eight box corners carried by `transform`.
    quonda::common::Bounds3D_Float* getBounds() override;
};

}  // namespace render
