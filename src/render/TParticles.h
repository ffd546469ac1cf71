#pragma once

#include "render/Transparent.h"

namespace render {

// A lit particle system of the queue (any kind but the normal one, drawn at once). An
// indicator system's key is lowered by 2, so indicators come after everything else.
class TParticles : public Transparent {
    RT_CLASS(TParticles)
public:
    rt::Dynamic particles;

    static rt::Ref<rt::ArrayObj> pool;
    static int32_t pool_idx;
    static constexpr int32_t INDICATOR = 3;

    TParticles() = default;

    static TParticles* get(const rt::Dynamic& particles, double minZ);
    static void clearPool();

    void set(const rt::Dynamic& particles, double minZ);
    void render(AreaRenderer* renderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera) override;
    void release() override { particles = rt::Dynamic(); }
};

}  // namespace render
