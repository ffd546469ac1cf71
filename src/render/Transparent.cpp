/*
 * Shared support for the entries of the transparent queue: drawing a queued model, creating pass
 * shaders on first use and emptying the entry pools. An entry's render can call renderModel with a
 * shader obtained from shaderOnce; the shader gets the camera transform, the water colour and the
 * deferred renderer's water images before the model is drawn. The pools are filled by take and
 * emptied by clear, which share the index that counts the entries in use.
 */
#include "render/Transparent.h"

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderCodes.h"
#include "render/RenderedArea.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace render {

using quonda::renderer::shader::Shader;

// The entries stay in the pool, so take can hand them out again without allocating. The loop stops
// at the shorter of idx and the pool's length, and skips items that are not Transparent. With a
// null pool only the index is reset.
void Transparent::clear(rt::ArrayObj* pool, int32_t& idx) {
    if (pool)
        for (int32_t i = 0; i < idx && i < pool->length(); ++i)
            if (auto* e = pool->items[static_cast<size_t>(i)].as<Transparent>()) e->release();
    idx = 0;
}

void Transparent::renderModel(AreaRenderer* renderer, platform::graphics4::Graphics* g,
                              quonda::renderer::Camera* camera, quonda::voxels::world::Model* model, Shader* shader,
                              quonda::renderer::BlendMode* blend, bool colorOnly) {
    rt::checkNotNull(renderer);
    rt::checkNotNull(camera);
    rt::checkNotNull(model);
    ++MyChunkRenderer::models;
    // Stays null for a model without an animation; otherwise it holds the matrix image until the
    // draw is done.
    rt::Ref<platform::Image> bones;
    if (model->animation) bones = rt::checkNotNull(model->animation->matrices.get())->getImage();
    // The shader is bound first, since the uniforms below are set on it for this draw.
    shader->bind(g, blend);
    shader->uniformMatrix4(g, rt::String("transform"), camera->getTransform().get());
    // The colour channels are scaled to 0.3 and the alpha is passed negated: a red of 0.5 arrives
    // as 0.15, an alpha of 0.8 as -0.8.
    auto* water = rt::checkNotNull(RenderedArea::of(renderer->area).renderedWaterColor());
    shader->uniform4f(g, rt::String("waterColor"), float(0.3 * water->r), float(0.3 * water->g), float(0.3 * water->b),
                      float(-water->a));
    DeferredRenderer& d = *rt::checkNotNull(renderer->deferred.get());
    shader->uniformImage(g, rt::String("waterFlag"), d.water.get(), true, false, false);
    shader->uniformImage(g, rt::String("waterBlock"), d.water_block.get(), true, false, false);
    const auto& p = rt::checkNotNull(camera->projection.get())->elements();
    // The sizes are kept as doubles so that 1 / w is not an integer division: a width of 1280
    // gives a step of 0.00078125 per pixel.
    const double w = rt::checkNotNull(d.water.get())->get_width(), h = d.water->get_height();
    shader->uniform4f(g, rt::String("unproject"), float(quonda::renderer::Mat4base::at(p, 14)),
                      float(quonda::renderer::Mat4base::at(p, 6)), float(1 / w), float(1 / h));
    model->render(shader, g, bones.get(), colorOnly);
}

// Returns the slot itself, filled on the first call. Later calls ignore the shader names and the
// animated flag, so each combination needs a slot of its own.
rt::Ref<Shader>& Transparent::shaderOnce(rt::Ref<Shader>& slot, const char* vertex, const char* fragment,
                                         bool animated) {
    if (!slot) {
        slot = rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment(fragment),
                                quonda::voxels::world::ObjectRenderable::getFormat(animated), codes::LESS_EQUAL);
        // Entries are blended over one another, so they test depth but must not write it, or a
        // nearer one could hide what is drawn after it.
        slot->depthWrite = false;
        slot->colorWrite = Shader::RGB;
    }
    return slot;
}

// No constructor is offered to scripts: the class is abstract, with render and release left to its
// subclasses.
void Transparent::reflect(rt::ClassBuilder<Transparent>& c) {
    c.name("render._AreaRenderer.Transparent")
        .noCtor()
        .method("render", &Transparent::render)
        .method("getMinZ", &Transparent::getMinZ);
}

}  // namespace render
