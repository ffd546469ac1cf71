#pragma once

#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/TextureUnit.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::renderer {
class BlendMode;
}

namespace quonda::renderer::shader {

class Shader;

// One GPU pipeline of a shader, for one blend mode, with the uniform locations and
// texture units looked up in it so far (each name once per pipeline).
class CompiledPipeline : public rt::RefObj {
    RT_CLASS(CompiledPipeline)
public:
    // Builds the pipeline from the shader's programs and fixed state and the blend mode's
    // codes, and compiles it. A null blend mode is a null-reference error.
    CompiledPipeline(Shader* shader, BlendMode* blend);

    rt::Ref<platform::graphics4::PipelineState> pipeline;
    rt::Ref<rt::StringMap> uniforms;
    rt::Ref<rt::StringMap> textures;

    platform::graphics4::ConstantLocation* getUniform(const rt::String& name);
    platform::graphics4::TextureUnit* getTexture(const rt::String& name);
};

}  // namespace quonda::renderer::shader
