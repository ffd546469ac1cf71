#pragma once

#include "quonda/voxels/renderer/ShadowRenderer.h"

namespace render {

// Fills the sun's split shadow maps of one area view: the engine's grid chunks, the area's
// chunks kept outside the grid, and the area's models as depth-only casters that cut away
// texels whose colour alpha is below one half.
class MyShadowRenderer : public quonda::voxels::renderer::ShadowRenderer {
    RT_CLASS(MyShadowRenderer)
public:
    rt::Dynamic area;

    // Depth-only model shaders, made on first bind and shared by every view.
    static rt::Ref<quonda::renderer::shader::Shader> objectShader;
    static rt::Ref<quonda::renderer::shader::Shader> animatedObjectShader;

    explicit MyShadowRenderer(const rt::Dynamic& area = rt::Dynamic());

    quonda::common::Bounds3D_Float* getTransformedBounds(quonda::renderer::Mat4* lightTrans,
                                                         quonda::common::Bounds3D_Float* bounds) override;
    void renderResult(platform::graphics4::Graphics* g, quonda::renderer::Mat4* mat) override;

    static rt::Ref<quonda::renderer::shader::Shader> bindObjectShader(platform::graphics4::Graphics* g);
    static rt::Ref<quonda::renderer::shader::Shader> bindAnimatedObjectShader(platform::graphics4::Graphics* g);

private:
    // Queues the chunks kept outside the grid whose light-space cube touches bounds.
    void queueUnsavedChunks(quonda::common::Bounds3D_Float& bounds, quonda::common::Bounds3D_Float& result);
    void renderModels(platform::graphics4::Graphics* g);
};

}  // namespace render
