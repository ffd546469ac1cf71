/*
 * Keeps a list of particles and turns it into quads of a vertex batch only when something asks to
 * draw. Adding, filtering or clearing particles just sets the dirty flag; canRender and render
 * both go through checkDirty, which calls update to refill the batch and then clears the flag. The
 * image decides the whole path: with one, vertices carry texture coordinates and the bitmap shader
 * draws them, without one the solid colour shader does. Code that changes a particle without going
 * through these methods has to set dirty itself, or the old quads stay on screen.
 */
#include "quonda/particles/ParticleDisplayable.h"

#include <algorithm>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/Particle.h"
#include "quonda/particles/ParticleQuads.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/SolidColorShader2DTint.h"
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace quonda::particles {

using renderer::QuadRenderable;

// Shared by all drawables and overwritten for each particle, so nothing may keep a value in them
// from one particle to the next.
rt::Ref<renderer::Matrix2D> ParticleDisplayable::matrix;
rt::Ref<display::Rectangle2D> ParticleDisplayable::tile;

// A value that is not a platform image is dropped to null here, so that the vertex layout and the
// shader start out agreeing on untextured quads.
ParticleDisplayable::ParticleDisplayable(rt::Dynamic image_, int32_t color_)
    : bounds(rt::make<display::Rectangle2D>(0, 0, 0, 0)),
      particles(rt::make<rt::ArrayObj>()),
      image(image_.as<platform::Image>() ? std::move(image_) : rt::Dynamic()),
      color(color_) {}

int32_t ParticleDisplayable::count() {
    return rt::checkNotNull(particles.get())->length();
}

void ParticleDisplayable::handleParticles(const rt::Dynamic& fn) {
    // A copy, so fn may change the list without upsetting the loop. Whatever fn adds to the list
    // during the pass is not in this copy and is gone once the kept list replaces the old one.
    const std::vector<rt::Dynamic> before = rt::checkNotNull(particles.get())->items;
    if (before.empty()) return;
    // Set before the calls, as fn may move particles even when it keeps all of them or throws
    // halfway.
    dirty = true;
    auto kept = rt::make<rt::ArrayObj>();
    kept->items.reserve(before.size());
    for (const rt::Dynamic& p : before)
        if (rt::toBool(rt::callFunction(rt::Dynamic(), fn, rt::Args(&p, 1)))) kept->items.push_back(p);
    // The list is swapped only after the last call; if fn throws, the old list stays whole.
    particles = kept;
}

void ParticleDisplayable::addParticle(const rt::Dynamic& particle) {
    rt::checkNotNull(particles.get())->items.push_back(particle);
    dirty = true;
}

void ParticleDisplayable::clear() {
    rt::ArrayObj& list = *rt::checkNotNull(particles.get());
    // An empty list is already drawn as nothing, so the flag can stay as it is.
    if (list.items.empty()) return;
    list.items.clear();
    dirty = true;
}

rt::Ref<platform::graphics4::VertexStructure> ParticleDisplayable::getStructure() const {
    return image.isNull() ? renderer::shader::SolidColorShader2DTint::getStructure()
                          : renderer::shader::UVBitmapShader2DTint::getStructure();
}

namespace {

// x, y, then u, v when textured, then the colour.
void writeFlatVertex(float* o, int v, const ParticleQuads::Quad& q, bool textured) {
    double at[2];
    q.corner(v, 0, 0, at);
    o[0] = float(at[0]), o[1] = float(at[1]);
    float* rgba = o + 2;
    // With texture coordinates the colour starts at float 4, without them at float 2, which gives
    // 8 or 6 floats a vertex.
    if (textured) o[2] = float(q.uv[v][0]), o[3] = float(q.uv[v][1]), rgba = o + 4;
    std::copy(q.colour, q.colour + 4, rgba);
}

}  // namespace

void ParticleDisplayable::update() {
    const rt::Ref<rt::ArrayObj> keep = rt::checkNotNull(particles.get());
    auto* batch = renderable.as<QuadRenderable>();
    if (keep->items.empty()) {
        // The batch stays allocated for the next particles; a count of 0 is enough to hide the old
        // quads.
        if (batch) batch->quad_count = 0;
        return;
    }
    // Capped at 2^30 so that the cast fits and the doubling in quadCapacity cannot overflow.
    const auto n = static_cast<int32_t>(std::min<size_t>(keep->items.size(), size_t(1) << 30));
    const rt::Ref<platform::Image> img = image.asRef<platform::Image>();
    const rt::Ref<platform::graphics4::VertexStructure> structure = getStructure();
    batch = ParticleQuads::batchFor(renderable, n, structure);
    const rt::Ref<rt::Float32Array> data = batch->lock();
    // Made on first use, and again if a script has set the static field to null.
    if (!matrix) matrix = rt::make<renderer::Matrix2D>();
    if (!tile) tile = rt::make<display::Rectangle2D>();
    // The layout's byte size over 4 is its floats per vertex: 32 bytes give 8, just what a
    // textured vertex needs. A layout with fewer floats than needed draws no quads.
    const int32_t q = ParticleQuads::fill(keep, data->data, structure->byteSize() / 4, img ? 8 : 6, img, false,
                                          matrix, tile, &writeFlatVertex);
    batch->unlock();
    // May be lower than the particle count, as particles with no alpha get no quad: 10 particles
    // of which 3 are transparent give 7.
    batch->quad_count = q;
}

void ParticleDisplayable::checkDirty() {
    if (!dirty) return;
    update();
    // Cleared after update, so that an update that throws is tried again on the next draw.
    dirty = false;
}

bool ParticleDisplayable::canRender() {
    // Refreshed first, or the answer would be about the quads of an earlier list. Particles that
    // are all transparent give false.
    checkDirty();
    auto* batch = renderable.as<QuadRenderable>();
    return batch && batch->quad_count > 0;
}

void ParticleDisplayable::render(platform::Framebuffer* target, renderer::Matrix2D* transform,
                                 renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    checkDirty();
    platform::graphics4::Graphics* g = &rt::checkNotNull(target)->g4();
    if (auto* img = image.as<platform::Image>()) {
        renderer::shader::UVBitmapShader2DTint::get(g, transform, colorTransform, blend, img);
    } else {
        renderer::shader::SolidColorShader2DTint* s =
            renderer::shader::SolidColorShader2DTint::get(g, transform, colorTransform, blend);
        // Only untextured quads take this colour; textured ones are tinted by their vertex colours
        // and the colour transform.
        s->setColor(g, color);
    }
    if (auto* batch = renderable.as<QuadRenderable>()) batch->render(g);
}

rt::Ref<display::Rectangle2D> ParticleDisplayable::getBounds() {
    return bounds;
}

void ParticleDisplayable::destroy() {
    if (auto* batch = renderable.as<QuadRenderable>()) batch->dispose();
}

// Scripts reach the class by these strings, so renaming one breaks the scripts that use it, even
// where the C++ name stays.
void ParticleDisplayable::reflect(rt::ClassBuilder<ParticleDisplayable>& c) {
    using P = ParticleDisplayable;
    c.name("com.brellwick.quonda.particles.ParticleDisplayable")
        .parent<display::ManagedDisplayable>()
        .ctor<rt::Dynamic, int32_t>({rt::Dynamic(), rt::Dynamic::fromInt(-1)})
        .field("bounds", &P::bounds)
        .field("particles", &P::particles)
        .field("renderable", &P::renderable)
        .field("image", &P::image)
        .field("color", &P::color)
        .field("dirty", &P::dirty)
        .method("count", &P::count)
        .method("clear", &P::clear)
        .method("update", &P::update)
        .method("render", &P::render)
        .method("destroy", &P::destroy)
        .method("canRender", &P::canRender)
        .method("getBounds", &P::getBounds)
        .method("checkDirty", &P::checkDirty)
        .method("addParticle", &P::addParticle)
        .method("getStructure", &P::getStructure)
        .method("handleParticles", &P::handleParticles)
        .method("incRef", &P::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &P::decRef, {rt::Dynamic::fromInt(1)})
        .staticField("matrix", &P::matrix)
        .staticField("tile", &P::tile);
}

}  // namespace quonda::particles
