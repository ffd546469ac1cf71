#pragma once

#include <cstdint>

#include "quonda/voxels/renderer/AChunkRenderer.h"
#include "quonda/voxels/renderer/ShadowMapHandler.h"

namespace quonda::common {
class Bounds3D_Float;
}

namespace quonda::renderer {
class Point;
}

namespace quonda::voxels::renderer {

// Draws the chunks of a world into the split maps of the shadow maps. No visibility walk:
// each split scans every chunk position of the list, keeps the chunks whose light-space
// box overlaps the split's box and reports the box they span; renderResult then draws the
// kept chunks as a pass of their own.
class ShadowRenderer : public AChunkRenderer, public ShadowMapHandler {
    RT_CLASS(ShadowRenderer)
public:
    // Kept chunks in entries 0 to chunk_ct - 1; later entries keep older references.
    rt::Ref<rt::ArrayObj> chunks;
    int32_t chunk_ct = 0;

    // Shared scratch and the shadow chunk shader, made on first use.
    static rt::Ref<common::Bounds3D_Float> result;
    static rt::Ref<common::Bounds3D_Float> cache;
    static rt::Ref<quonda::renderer::Point> point;
    static rt::Ref<quonda::renderer::shader::Shader> chunkShader;

    explicit ShadowRenderer(const rt::Dynamic& manager = rt::Dynamic());

    common::Bounds3D_Float* getTransformedBounds(quonda::renderer::Mat4* trans, common::Bounds3D_Float* box) override;
    void renderResult(platform::graphics4::Graphics* g, quonda::renderer::Mat4* matrix) override;

    // Binds the shadow chunk shader: depth only, no depth clipping, cut-out materials
    // reading the colour array.
    static rt::Ref<quonda::renderer::shader::Shader> bindChunkShader(platform::graphics4::Graphics* g);
};

}  // namespace quonda::voxels::renderer
