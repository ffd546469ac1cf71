#pragma once

#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/TextureUnit.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

#include <cstddef>
#include <cstdint>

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

private:
    // Where recent names sit in the maps, so the names a draw sets every frame skip the
    // hash lookup; an entry holds while its map and the map's key stamp stay the same. The
    // name is held, so no other text can take its place in memory meanwhile.
    struct Remembered {
        rt::String name;
        const rt::StringMap* map = nullptr;
        uint64_t stamp = 0;
        size_t position = 0;
    };
    // Enough for every uniform and texture one pass sets per draw.
    static constexpr size_t kRemembered = 16;
    template <class T>
    T* lookUp(const rt::Ref<rt::StringMap>& map, const rt::String& name);

    Remembered remembered_[kRemembered];
    size_t nextRemembered_ = 0;
};

}  // namespace quonda::renderer::shader
