#pragma once

#include <cstdint>
#include <vector>

#include "quonda/voxels/renderer/ShadowRenderer.h"

namespace quonda::voxels::renderer {
class PSSMShadowMap;
}
namespace quonda::voxels::world {
class Model;
}

namespace render {

// Fills the sun's split shadow maps of one area view: the engine's grid chunks, the area's
// chunks kept outside the grid, and the area's models as depth-only casters that cut away
// texels whose colour alpha is below one half. A split whose digest of what it draws (the
// split's matrix, the chunk meshes, the models and their poses) is the one it was drawn
// from is kept as it was.
class MyShadowRenderer : public quonda::voxels::renderer::ShadowRenderer {
    RT_CLASS(MyShadowRenderer)
public:
    rt::Dynamic area;
    // This view's split maps, made on its first frame with shadows: a view keeps its own
    // splits from frame to frame, which a map shared by the views of a split screen could not.
    rt::Ref<quonda::voxels::renderer::PSSMShadowMap> cascades;

    // Depth-only model shaders, made on first bind and shared by every view.
    static rt::Ref<quonda::renderer::shader::Shader> objectShader;
    static rt::Ref<quonda::renderer::shader::Shader> animatedObjectShader;

    explicit MyShadowRenderer(const rt::Dynamic& area = rt::Dynamic());

    quonda::common::Bounds3D_Float* getTransformedBounds(quonda::renderer::Mat4* lightTrans,
                                                         quonda::common::Bounds3D_Float* bounds) override;
    void renderResult(platform::graphics4::Graphics* g, quonda::renderer::Mat4* mat) override;
    uint64_t contentDigest(quonda::renderer::Mat4* mat) override;
    void keepResult() override;

    static rt::Ref<quonda::renderer::shader::Shader> bindObjectShader(platform::graphics4::Graphics* g);
    static rt::Ref<quonda::renderer::shader::Shader> bindAnimatedObjectShader(platform::graphics4::Graphics* g);

private:
    // Queues the chunks kept outside the grid whose light-space cube touches bounds.
    void queueUnsavedChunks(quonda::common::Bounds3D_Float& bounds, quonda::common::Bounds3D_Float& result);
    // The models that cast into the split, static and skinned, for its draw and its digest.
    void gatherModels();
    void renderModels(platform::graphics4::Graphics* g);
    void markQueued();

    std::vector<rt::Ref<quonda::voxels::world::Model>> casters_, skinned_;
    bool gathered_ = false;
};

}  // namespace render
