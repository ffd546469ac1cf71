/*
 * Queues highlighted models and draws them with premultiplied alpha. get fills an entry from the
 * static pool, render chooses between the animated and the still shader and leaves the drawing to
 * renderModel. The pool and shaders are separate from those of TModel, so clearing one kind of
 * entry does not touch the other.
 */
#include "render/TSelect.h"

#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "render/AreaRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace render {

rt::Ref<rt::ArrayObj> TSelect::pool = rt::makeArray();
int32_t TSelect::pool_idx = 0;
rt::Ref<quonda::renderer::shader::Shader> TSelect::selectedObject;
rt::Ref<quonda::renderer::shader::Shader> TSelect::selectedAnimatedObject;

TSelect* TSelect::get(const rt::Ref<quonda::voxels::world::Model>& model, double minZ) {
    TSelect* entry = take<TSelect>(pool, pool_idx);
    entry->set(model, minZ);
    return entry;
}

void TSelect::clearPool() {
    clear(pool.get(), pool_idx);
}

rt::Ref<quonda::renderer::shader::Shader> TSelect::getShader(bool animated) {
    // The cached field must match the vertex shader chosen: sharing one field would let whichever
    // variant was loaded first serve both.
    return animated ? shaderOnce(selectedAnimatedObject, "selected_objecta.vert", "selected_object.frag", true)
                    : shaderOnce(selectedObject, "selected_object.vert", "selected_object.frag", false);
}

void TSelect::set(const rt::Ref<quonda::voxels::world::Model>& model_, double minZ) {
    min_z = minZ;
    model = model_;
}

void TSelect::render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) {
    // Guards the read of model->animation below, since release leaves the model null.
    rt::checkNotNull(model.get());
    const rt::Ref<quonda::renderer::shader::Shader> shader = getShader(bool(model->animation));
    // Passes true as the last argument where TModel passes false, and a premultiplied blend mode
    // where TModel uses plain alpha.
    renderModel(renderer, g, camera, model.get(), shader.get(),
                quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get(), true);
}

void TSelect::reflect(rt::ClassBuilder<TSelect>& c) {
    c.name("render._AreaRenderer.TSelect")
        .parent<Transparent>()
        .ctor<>()
        .field("min_z", &TSelect::min_z)
        .field("model", &TSelect::model)
        .method("set", &TSelect::set)
        .method("render", &TSelect::render)
        .method("getMinZ", &TSelect::getMinZ)
        .staticField("pool", &TSelect::pool)
        .staticField("pool_idx", &TSelect::pool_idx)
        .staticField("selectedObject", &TSelect::selectedObject)
        .staticField("selectedAnimatedObject", &TSelect::selectedAnimatedObject)
        .staticMethod("get", &TSelect::get)
        .staticMethod("clearPool", &TSelect::clearPool)
        .staticMethod("getShader", &TSelect::getShader);
}

}  // namespace render
