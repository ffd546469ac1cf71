/*
 * Pairs vertex and fragment programs with a vertex layout and a depth test to make the pipelines
 * for chunks, ground, models and icons. The constructor makes them all at once, through one local
 * helper for a plain pair of programs and another for the chunk program with extra defines. The
 * ground layout is made on first request instead and shared from then on. Code that draws ground
 * calls bindGroundShader first, which leaves the pipeline bound and its tints set.
 */
#include "render/MainShader.h"

#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/StencilData.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/FramePass.h"
#include "render/IndirectRenderer.h"
#include "render/RenderCodes.h"
#include "runtime/ClassBuilder.h"

namespace render {

using quonda::renderer::shader::Shader;
using quonda::renderer::shader::StencilData;
using quonda::voxels::world::ObjectRenderable;

namespace {

rt::Ref<Shader> programPair(const char* vertex, const char* fragment,
                            rt::Ref<platform::graphics4::VertexStructure> structure, int32_t depthMode) {
    return rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment(fragment),
                            std::move(structure), depthMode);
}

// The chunk program with the given lines after its version line.
rt::Ref<Shader> chunkVariant(const char* defines) {
    // The vertex program and layout are those of the full chunk shader, so one chunk mesh can be
    // drawn with any of the three; a change to main.vert reaches them all.
    return rt::make<Shader>(platform::Shaders::vertex("main.vert"), FramePass::variantProgram("main.frag", defines),
                            quonda::voxels::world::Chunk::getFormat(), codes::LESS);
}

}  // namespace

rt::Ref<platform::graphics4::VertexStructure> MainShader::groundFormat() {
    // The holder is allocated and never deleted, so no destructor releases the layout at program
    // exit.
    static rt::Ref<platform::graphics4::VertexStructure>& format = *new rt::Ref<platform::graphics4::VertexStructure>();
    if (!format) {
        format = rt::make<platform::graphics4::VertexStructure>();
        // The order of the adds is the order of the data in a vertex: floats 0 to 3 are vPos, 4 to
        // 7 vTexCoord. Code that fills ground meshes must write the same order.
        format->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_4X);
        format->add(rt::String("vTexCoord"), platform::graphics4::VertexData::Float32_4X);
    }
    return format;
}

MainShader::MainShader() {
    chunkShader = programPair("main.vert", "main.frag", quonda::voxels::world::Chunk::getFormat(), codes::LESS);
    plainChunkShader = chunkVariant("#define PLAIN_FACES\n");
    // Each define needs its own line end, or the text after it would join the directive.
    opaqueChunkShader = chunkVariant("#define PLAIN_FACES\n#define OPAQUE_FACES\n");
    objectShader = programPair("object.vert", "object.frag", ObjectRenderable::getFormat(false), codes::LESS);
    animatedObjectShader =
        programPair("animated_object.vert", "object.frag", ObjectRenderable::getFormat(true), codes::LESS);
    // Every object pixel that passes depth clears any stencil mark an earlier pass left.
    auto clearMark = rt::make<StencilData>(codes::ALWAYS, 0, codes::REPLACE, codes::KEEP, codes::KEEP);
    // Both model shaders get the same stencil object; the ground and icon shaders get none here.
    objectShader->stencil = clearMark;
    animatedObjectShader->stencil = clearMark;
    // Unlike the others, ground also passes at a depth equal to the one already stored.
    groundShader = programPair("ground.vert", "object.frag", groundFormat(), codes::LESS_EQUAL);
    indirect = rt::make<IndirectRenderer>();
    iconShader = programPair("object.vert", "icon.frag", ObjectRenderable::getFormat(false), codes::LESS);
    animatedIconShader =
        programPair("animated_object.vert", "icon.frag", ObjectRenderable::getFormat(true), codes::LESS);
}

void MainShader::bindGroundShader(platform::graphics4::Graphics* g) {
    // The bind comes first because the uniforms that follow are meant for the pipeline it makes
    // current.
    groundShader->bind(g, quonda::renderer::BlendMode::NONE().get());
    groundShader->uniform4f(g, rt::String("tint"), 1, 1, 1, 1);
    groundShader->uniform4f(g, rt::String("emissionTint"), 1, 1, 1, 9999);
}

// The two chunk variants are not registered here, so a lookup by name through this table does not
// find them.
void MainShader::reflect(rt::ClassBuilder<MainShader>& c) {
    c.name("render.MainShader")
        .parent<quonda::voxels::renderer::ShaderManager>()
        .ctor<>()
        .field("groundShader", &MainShader::groundShader)
        .field("indirect", &MainShader::indirect)
        .field("iconShader", &MainShader::iconShader)
        .field("animatedIconShader", &MainShader::animatedIconShader)
        .method("bindGroundShader", &MainShader::bindGroundShader);
}

}  // namespace render
