/*
 * Declares the queue entry for one highlighted model, with a pool and shader pair shared by its
 * entries. The entry keeps its model alive from set until release.
 */
#pragma once

#include "render/Transparent.h"

namespace render {

// A highlighted model (or a physics shape) of the queue, added premultiplied over the G-buffer.
class TSelect : public Transparent {
    RT_CLASS(TSelect)
public:
    rt::Ref<quonda::voxels::world::Model> model;

    static rt::Ref<rt::ArrayObj> pool;
    static int32_t pool_idx;
    static rt::Ref<quonda::renderer::shader::Shader> selectedObject;
    static rt::Ref<quonda::renderer::shader::Shader> selectedAnimatedObject;

    TSelect() = default;

    static TSelect* get(const rt::Ref<quonda::voxels::world::Model>& model, double minZ);
    static void clearPool();
    static rt::Ref<quonda::renderer::shader::Shader> getShader(bool animated);

    void set(const rt::Ref<quonda::voxels::world::Model>& model, double minZ);
    void render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) override;
    // Drops the reference so that a pooled entry does not keep a model alive after its use.
    void release() override { model = nullptr; }
};

}  // namespace render
