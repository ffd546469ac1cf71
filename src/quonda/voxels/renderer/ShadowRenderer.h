#pragma once

#include <cstdint>
#include <vector>

#include "quonda/voxels/renderer/AChunkRenderer.h"
#include "quonda/voxels/renderer/ShadowMapHandler.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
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
    // Marks the chunks renderResult would have drawn as drawn.
    void keepResult() override;

    // The walk of the split's pass apart from its drawing: starts the chunk frame and the
    // re-meshing deadline and makes the meshes of the kept chunks the pass may draw now.
    // The next renderResult then draws just those chunks; one without it walks and draws
    // the chunks in turn. keepResult runs it itself when it has not run.
    void prepareResult();
    // The chunks the prepared pass draws, their meshes made.
    const std::vector<rt::Ref<world::Chunk>>& preparedChunks() const { return prepared_; }
    // Whether the chunk shader is the one every shadow renderer binds (a script may set its own).
    bool bindsOwnShader() const;

    // Binds the shadow chunk shader: depth only, no depth clipping, cut-out materials
    // reading the colour array.
    static rt::Ref<quonda::renderer::shader::Shader> bindChunkShader(platform::graphics4::Graphics* g);

private:
    std::vector<rt::Ref<world::Chunk>> prepared_;
    bool isPrepared_ = false;
};

}  // namespace quonda::voxels::renderer
