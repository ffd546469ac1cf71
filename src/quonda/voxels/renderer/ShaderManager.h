#pragma once

#include "runtime/Class.h"

namespace platform::graphics4 {
class Graphics;
}

namespace quonda::renderer::shader {
class Shader;
}

namespace quonda::voxels::renderer {

// The base of a world renderer's shader set: names the chunk, static model and skinned
// model shaders (the derived set makes them) and binds the chunk shader with the material
// textures.
class ShaderManager : public rt::RefObj {
    RT_CLASS(ShaderManager)
public:
    rt::Ref<quonda::renderer::shader::Shader> chunkShader;
    rt::Ref<quonda::renderer::shader::Shader> objectShader;
    rt::Ref<quonda::renderer::shader::Shader> animatedObjectShader;

    ShaderManager() = default;

    rt::Ref<quonda::renderer::shader::Shader> bindChunkShader(platform::graphics4::Graphics* g);

    // Binds shader without blending, then the material texture arrays that exist (the
    // normal array only when asked) and the material texture scale as "tex_scale".
    static void bindWithMaterials(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                                  bool withNormals);
};

}  // namespace quonda::voxels::renderer
