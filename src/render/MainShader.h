#pragma once

#include "quonda/voxels/renderer/ShaderManager.h"

namespace platform::graphics4 {
class VertexStructure;
}

namespace render {

class IndirectRenderer;

// The game's opaque G-buffer shaders: chunks, ground, static and skinned models, and the
// same models lit as icons; it also carries the one light-grid renderer all views share.
// One set per run (the game root keeps it).
class MainShader : public quonda::voxels::renderer::ShaderManager {
    RT_CLASS(MainShader)
public:
    // The chunk program without the overlay and the selection grid, for a chunk's quads
    // without an overlay in a pass that shows no grid: the same pixels for fewer reads.
    rt::Ref<quonda::renderer::shader::Shader> plainChunkShader;
    // The plain program without the cut-out, for such quads whose layers are all opaque.
    rt::Ref<quonda::renderer::shader::Shader> opaqueChunkShader;
    rt::Ref<quonda::renderer::shader::Shader> groundShader;
    rt::Ref<IndirectRenderer> indirect;
    rt::Ref<quonda::renderer::shader::Shader> iconShader;
    rt::Ref<quonda::renderer::shader::Shader> animatedIconShader;

    MainShader();

    // Binds the ground shader without blending and sets its fixed tints; the emission
    // tint's w is a height cut far above any world.
    void bindGroundShader(platform::graphics4::Graphics* g);

    // The ground mesh layout: vPos (position and signed face code), vTexCoord (colour and
    // emission coordinates), four floats each; made once.
    static rt::Ref<platform::graphics4::VertexStructure> groundFormat();
};

}  // namespace render
