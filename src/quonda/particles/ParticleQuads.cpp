/*
 * Turns a list of particles into packed vertex data. batchFor supplies a batch with enough room,
 * then fill walks the list, asks each visible particle for its transform and tile, and hands the
 * finished quad to the caller's writer, which decides the vertex layout. Particles can run scripts
 * during the walk, so the objects in use are held by references and the list is checked again at
 * each step.
 */
#include "quonda/particles/ParticleQuads.h"

#include <algorithm>

#include "platform/Image.h"
#include "platform/graphics4/Usage.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/Particle.h"
#include "quonda/particles/ParticleNumbers.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "runtime/ScriptException.h"

namespace quonda::particles {

renderer::QuadRenderable* ParticleQuads::batchFor(rt::Dynamic& slot, int32_t n,
                                                  const rt::Ref<platform::graphics4::VertexStructure>& structure) {
    // Rounded up to a power of two: 20 particles ask for 32 quads, 3 ask for 16.
    const int32_t capacity = quadCapacity(n);
    if (auto* batch = slot.as<renderer::QuadRenderable>()) {
        batch->ensureSize(capacity);
        return batch;
    }
    auto made =
        rt::make<renderer::QuadRenderable>(capacity, structure, int32_t(platform::graphics4::Usage::DynamicUsage));
    // The slot owns the batch; the raw pointer returned is good only as long as the slot keeps it.
    slot = rt::Dynamic(made);
    return made.get();
}

ParticleQuads::TileCorners::TileCorners(platform::Image* image, bool flipped) : flipped_(flipped) {
    if (!image) return;
    // An image of size 0 gives a factor of 0, which puts all corners at 0 instead of dividing by
    // zero.
    invW_ = image->get_realWidth() > 0 ? 1.0 / image->get_realWidth() : 0;
    invH_ = image->get_realHeight() > 0 ? 1.0 / image->get_realHeight() : 0;
}

void ParticleQuads::TileCorners::of(Particle& p, display::Rectangle2D& r, double uv[4][2]) const {
    p.getImageTile(&r);
    const double tx = numberOr(r.x, 0), ty = numberOr(r.y, 0);
    // A tile at x 32, 32 wide, in an image 128 wide spans 0.25 to 0.5.
    const double left = tx * invW_, right = (tx + numberOr(r.width, 0)) * invW_;
    double top = ty * invH_, bottom = (ty + numberOr(r.height, 0)) * invH_;
    if (flipped_) std::swap(top, bottom);
    // Must match the numbering in Quad::corner, where bit 0 means right and bit 1 means bottom;
    // otherwise tiles appear mirrored or twisted.
    const double corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int v = 0; v < 4; ++v) uv[v][0] = corners[v][0], uv[v][1] = corners[v][1];
}

void ParticleQuads::Quad::corner(int v, double ox, double oy, double out[2]) const {
    // With a = d = 16, b = c = 0 and a translation of (100, 50), corner 3 is (116, 66); an origin
    // of (10, 10) makes it (106, 56).
    const double x = m.tx - ox, y = m.ty - oy;
    out[0] = x + ((v & 1) ? m.a : 0) + ((v & 2) ? m.c : 0);
    out[1] = y + ((v & 1) ? m.b : 0) + ((v & 2) ? m.d : 0);
}

int32_t ParticleQuads::fill(const rt::Ref<rt::ArrayObj>& list, std::vector<float>& out, int32_t f, int32_t needed,
                            const rt::Ref<platform::Image>& image, bool flipped,
                            const rt::Ref<renderer::Matrix2D>& matrix, const rt::Ref<display::Rectangle2D>& tile,
                            VertexWriter write) {
    const rt::Ref<rt::ArrayObj> keep = rt::checkNotNull(list.get());
    const rt::Ref<platform::Image> img = image;
    const rt::Ref<renderer::Matrix2D> keepMatrix = rt::checkNotNull(matrix.get());
    const rt::Ref<display::Rectangle2D> keepTile = rt::checkNotNull(tile.get());
    // The writer would run past the end of each vertex with a shorter layout.
    if (f < needed) return 0;
    const TileCorners tiles(img.get(), flipped);
    const size_t n = keep->items.size();
    int32_t q = 0;
    // The first bound leaves out particles added during the walk, the second stops in time if the
    // list shrinks.
    for (size_t i = 0; i < n && i < keep->items.size(); ++i) {
        // Held: the particle's own scripts may take it out of the list.
        const rt::Dynamic item = keep->items[i];
        auto* p = item.as<Particle>();
        if (!p) continue;
        // A colour a script cleared is a null access, as everywhere else; held, as the
        // transform may replace it.
        const rt::Ref<renderer::Color> held = rt::checkNotNull(p->color.get());
        const renderer::Color& c = *held;
        // Written as a negation so that a NaN alpha is skipped too.
        if (!(c.a > 0)) continue;
        // Counted in quads written, not particles seen, so skipped particles leave no gaps: with 8
        // floats a vertex, quad 3 starts at float 96.
        const size_t base = size_t(q) * 4 * size_t(f);
        if (base + 4 * size_t(f) > out.size()) break;
        p->getTransform(keepMatrix.get());
        Quad quad{*p, *keepMatrix, {}, {}};
        if (img) tiles.of(*p, *keepTile, quad.uv);
        const double a = std::min(c.a, 1.0);
        p->fadeAlpha();
        // A colour of (1, 0.5, 0) at alpha 0.5 is stored as (0.5, 0.25, 0, 0.5).
        quad.colour[0] = float(c.r * a), quad.colour[1] = float(c.g * a), quad.colour[2] = float(c.b * a);
        quad.colour[3] = float(a);
        for (int v = 0; v < 4; ++v) write(out.data() + base + size_t(v) * size_t(f), v, quad, img != nullptr);
        ++q;
    }
    return q;
}

}  // namespace quonda::particles
