/*
 * Binds a world shader together with the material colour array, the optional normal array and the
 * texture scale. bindChunkShader goes through the static bindWithMaterials, which the shadow pass
 * also calls with its own shader.
 */
#include "quonda/voxels/renderer/ShaderManager.h"

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/Vec2.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

using quonda::renderer::shader::Shader;
using world::Materials;

namespace {

// The three uniform names are built on first use and then reused, so later binds make no new
// strings.
const rt::String& colorTextureName() {
    static const rt::String name("colorTexture");
    return name;
}
const rt::String& normalTextureName() {
    static const rt::String name("normalTexture");
    return name;
}
const rt::String& texScaleName() {
    static const rt::String name("tex_scale");
    return name;
}

}  // namespace

void ShaderManager::bindWithMaterials(platform::graphics4::Graphics* g, Shader* shader, bool withNormals) {
    // This has to come first, because the scale's location is looked up below on whatever
    // Shader::bound holds.
    rt::checkNotNull(shader)->bind(g, quonda::renderer::BlendMode::NONE().get());
    if (auto* colour = Materials::color().as<platform::Image>())
        shader->uniformImageArray(g, colorTextureName(), colour, false, true);
    // A material that is not an image is skipped without an error, whereas a missing texture scale
    // fails the call after the shader and textures are already bound.
    if (withNormals) {
        if (auto* normal = Materials::normal().as<platform::Image>())
            shader->uniformImageArray(g, normalTextureName(), normal, false, true);
    }
    const Vec2& scale = *rt::checkNotNull(Materials::texScale().get());
    rt::checkNotNull(g)->setFloat2(rt::checkNotNull(Shader::bound.get())->getUniform(texScaleName()), scale.x, scale.y);
}

// chunkShader starts out null, and until it is set the call fails inside bindWithMaterials.
rt::Ref<Shader> ShaderManager::bindChunkShader(platform::graphics4::Graphics* g) {
    bindWithMaterials(g, chunkShader.get(), true);
    return chunkShader;
}

void ShaderManager::reflect(rt::ClassBuilder<ShaderManager>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.ShaderManager")
        .field("chunkShader", &ShaderManager::chunkShader)
        .field("objectShader", &ShaderManager::objectShader)
        .field("animatedObjectShader", &ShaderManager::animatedObjectShader)
        .method("bindChunkShader", &ShaderManager::bindChunkShader);
}

}  // namespace quonda::voxels::renderer
