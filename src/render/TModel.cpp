/*
 * Queues transparent models and draws them with alpha blending. get takes an entry from the shared
 * pool and fills it with a model and its sort key; render later picks the shader by whether the
 * model is animated and passes the work to renderModel. The pool, its index and the two shaders
 * are static, so all areas share them.
 */
#include "render/TModel.h"

#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Model.h"
#include "render/AreaRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace render {

rt::Ref<rt::ArrayObj> TModel::pool = rt::makeArray();
int32_t TModel::pool_idx = 0;
rt::Ref<quonda::renderer::shader::Shader> TModel::transparentObject;
rt::Ref<quonda::renderer::shader::Shader> TModel::transparentAnimatedObject;

TModel* TModel::get(const rt::Ref<quonda::voxels::world::Model>& model, double minZ) {
    TModel* entry = take<TModel>(pool, pool_idx);
    // Overwrites both the key and the model, so nothing the entry held before carries over into
    // this use.
    entry->set(model, minZ);
    return entry;
}

void TModel::clearPool() {
    clear(pool.get(), pool_idx);
}

rt::Ref<quonda::renderer::shader::Shader> TModel::getShader(bool animated) {
    // Each variant keeps its shader in its own static field. They share the fragment shader and
    // differ in the vertex shader and the animation flag.
    return animated ? shaderOnce(transparentAnimatedObject, "animated_object.vert", "transparent_object.frag", true)
                    : shaderOnce(transparentObject, "object.vert", "transparent_object.frag", false);
}

void TModel::set(const rt::Ref<quonda::voxels::world::Model>& model_, double minZ) {
    min_z = minZ;
    model = model_;
}

void TModel::render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) {
    // An entry that has been released holds a null model, so this comes before model->animation is
    // read.
    rt::checkNotNull(model.get());
    const rt::Ref<quonda::renderer::shader::Shader> shader = getShader(bool(model->animation));
    // The local reference keeps the shader alive throughout the call, which receives only raw
    // pointers.
    renderModel(renderer, g, camera, model.get(), shader.get(), quonda::renderer::BlendMode::ALPHA().get(), false);
}

void TModel::reflect(rt::ClassBuilder<TModel>& c) {
    c.name("render._AreaRenderer.TModel")
        .parent<Transparent>()
        .ctor<>()
        .field("min_z", &TModel::min_z)
        .field("model", &TModel::model)
        .method("set", &TModel::set)
        .method("render", &TModel::render)
        .method("getMinZ", &TModel::getMinZ)
        .staticField("pool", &TModel::pool)
        .staticField("pool_idx", &TModel::pool_idx)
        .staticField("transparentObject", &TModel::transparentObject)
        .staticField("transparentAnimatedObject", &TModel::transparentAnimatedObject)
        .staticMethod("get", &TModel::get)
        .staticMethod("clearPool", &TModel::clearPool)
        .staticMethod("getShader", &TModel::getShader);
}

}  // namespace render
