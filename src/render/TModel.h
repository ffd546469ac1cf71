/*
 * Declares the queue entry for one transparent model, along with the static pool and shaders that
 * entries share. An entry obtained through get holds a counted reference to its model until
 * release drops it.
 */
#pragma once

#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/Transparent.h"

namespace render {

// A transparent model of the queue, blended into the G-buffer by its alpha.
class TModel : public Transparent {
    RT_CLASS(TModel)
public:
    rt::Ref<quonda::voxels::world::Model> model;

    static rt::Ref<rt::ArrayObj> pool;
    static int32_t pool_idx;
    static rt::Ref<quonda::renderer::shader::Shader> transparentObject;
    static rt::Ref<quonda::renderer::shader::Shader> transparentAnimatedObject;

    TModel() = default;

    static TModel* get(const rt::Ref<quonda::voxels::world::Model>& model, double minZ);
    static void clearPool();
    static rt::Ref<quonda::renderer::shader::Shader> getShader(bool animated);

    void set(const rt::Ref<quonda::voxels::world::Model>& model, double minZ);
    void render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) override;
    // Clears only the model; min_z keeps its old value until the next set.
    void release() override { model = nullptr; }
};

}  // namespace render
