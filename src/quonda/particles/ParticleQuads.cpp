#include "quonda/particles/ParticleQuads.h"

#include "platform/Image.h"
#include "platform/graphics4/Usage.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/Particle.h"
#include "quonda/particles/ParticleNumbers.h"
#include "quonda/renderer/QuadRenderable.h"

namespace quonda::particles {

renderer::QuadRenderable* ParticleQuads::batchFor(rt::Dynamic& slot, int32_t n,
                                                  const rt::Ref<platform::graphics4::VertexStructure>& structure) {
    const int32_t capacity = quadCapacity(n);
    if (auto* batch = slot.as<renderer::QuadRenderable>()) {
        batch->ensureSize(capacity);
        return batch;
    }
    auto made =
        rt::make<renderer::QuadRenderable>(capacity, structure, int32_t(platform::graphics4::Usage::DynamicUsage));
    slot = rt::Dynamic(made);
    return made.get();
}

ParticleQuads::TileCorners::TileCorners(platform::Image* image, bool flipped) : flipped_(flipped) {
    if (!image) return;
    invW_ = image->get_realWidth() > 0 ? 1.0 / image->get_realWidth() : 0;
    invH_ = image->get_realHeight() > 0 ? 1.0 / image->get_realHeight() : 0;
}

void ParticleQuads::TileCorners::of(Particle& p, display::Rectangle2D& r, double uv[4][2]) const {
    p.getImageTile(&r);
    const double tx = numberOr(r.x, 0), ty = numberOr(r.y, 0);
    const double left = tx * invW_, right = (tx + numberOr(r.width, 0)) * invW_;
    double top = ty * invH_, bottom = (ty + numberOr(r.height, 0)) * invH_;
    if (flipped_) std::swap(top, bottom);
    const double corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int v = 0; v < 4; ++v) uv[v][0] = corners[v][0], uv[v][1] = corners[v][1];
}

}  // namespace quonda::particles
