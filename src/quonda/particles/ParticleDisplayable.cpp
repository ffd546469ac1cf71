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

rt::Ref<display::Matrix2D> ParticleDisplayable::matrix;
rt::Ref<display::Rectangle2D> ParticleDisplayable::tile;

ParticleDisplayable::ParticleDisplayable(rt::Dynamic image_, int32_t color_)
    : bounds(rt::make<display::Rectangle2D>(0, 0, 0, 0)),
      particles(rt::make<rt::ArrayObj>()),
      image(image_.as<platform::Image>() ? std::move(image_) : rt::Dynamic()),
      color(color_) {}

int32_t ParticleDisplayable::count() {
    return rt::checkNotNull(particles.get())->length();
}

void ParticleDisplayable::handleParticles(const rt::Dynamic& fn) {
    const std::vector<rt::Dynamic> before = rt::checkNotNull(particles.get())->items;
    if (before.empty()) return;
    dirty = true;
    auto kept = rt::make<rt::ArrayObj>();
    kept->items.reserve(before.size());
    for (const rt::Dynamic& p : before)
        if (rt::toBool(rt::callFunction(rt::Dynamic(), fn, rt::Args(&p, 1)))) kept->items.push_back(p);
    particles = kept;
}

void ParticleDisplayable::addParticle(const rt::Dynamic& particle) {
    rt::checkNotNull(particles.get())->items.push_back(particle);
    dirty = true;
}

void ParticleDisplayable::clear() {
    rt::ArrayObj& list = *rt::checkNotNull(particles.get());
    if (list.items.empty()) return;
    list.items.clear();
    dirty = true;
}

rt::Ref<platform::graphics4::VertexStructure> ParticleDisplayable::getStructure() const {
    return image.isNull() ? renderer::shader::SolidColorShader2DTint::getStructure()
                          : renderer::shader::UVBitmapShader2DTint::getStructure();
}

void ParticleDisplayable::update() {
    const rt::Ref<rt::ArrayObj> keep = rt::checkNotNull(particles.get());
    const std::vector<rt::Dynamic>& list = keep->items;
    const auto n = static_cast<int32_t>(std::min<size_t>(list.size(), size_t(1) << 30));
    auto* batch = renderable.as<QuadRenderable>();
    if (n == 0) {
        if (batch) batch->quad_count = 0;
        return;
    }
    auto* img = image.as<platform::Image>();
    const int32_t f = img ? 8 : 6;
    batch = ParticleQuads::batchFor(renderable, n, getStructure());
    const rt::Ref<rt::Float32Array> data = batch->lock();
    std::vector<float>& out = data->data;
    const ParticleQuads::TileCorners tiles(img, false);
    if (!matrix) matrix = rt::make<display::Matrix2D>();
    if (!tile) tile = rt::make<display::Rectangle2D>();
    const rt::Ref<display::Matrix2D> keepMatrix = matrix;
    const rt::Ref<display::Rectangle2D> keepTile = tile;
    display::Matrix2D& m = *keepMatrix;
    display::Rectangle2D& r = *keepTile;
    int32_t q = 0;
    for (int32_t i = 0; i < n; ++i) {
        auto* p = list[size_t(i)].as<Particle>();
        if (!p) continue;
        // A colour a script cleared is a null access, as everywhere else.
        const renderer::Color& c = *rt::checkNotNull(p->color.get());
        if (!(c.a > 0)) continue;
        const size_t base = size_t(q) * 4 * size_t(f);
        if (base + 4 * size_t(f) > out.size()) break;
        p->getTransform(&m);
        const double corner[4][2] = {
            {m.tx, m.ty}, {m.tx + m.a, m.ty + m.b}, {m.tx + m.c, m.ty + m.d}, {m.tx + m.a + m.c, m.ty + m.b + m.d}};
        double uv[4][2] = {};
        if (img) tiles.of(*p, r, uv);
        const double a = std::min(c.a, 1.0);
        p->fadeAlpha();
        const float colour[4] = {float(c.r * a), float(c.g * a), float(c.b * a), float(a)};
        for (int v = 0; v < 4; ++v) {
            float* o = out.data() + base + size_t(v) * size_t(f);
            o[0] = float(corner[v][0]), o[1] = float(corner[v][1]);
            if (img) o[2] = float(uv[v][0]), o[3] = float(uv[v][1]);
            std::copy(colour, colour + 4, o + f - 4);
        }
        ++q;
    }
    batch->unlock();
    batch->quad_count = q;
}

void ParticleDisplayable::checkDirty() {
    if (!dirty) return;
    update();
    dirty = false;
}

bool ParticleDisplayable::canRender() {
    checkDirty();
    auto* batch = renderable.as<QuadRenderable>();
    return batch && batch->quad_count > 0;
}

void ParticleDisplayable::render(platform::Framebuffer* target, display::Matrix2D* transform,
                                 renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    checkDirty();
    platform::graphics4::Graphics* g = &rt::checkNotNull(target)->g4();
    if (auto* img = image.as<platform::Image>()) {
        renderer::shader::UVBitmapShader2DTint::get(g, transform, colorTransform, blend, img);
    } else {
        renderer::shader::SolidColorShader2DTint* s =
            renderer::shader::SolidColorShader2DTint::get(g, transform, colorTransform, blend);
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
