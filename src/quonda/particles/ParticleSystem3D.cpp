#include "quonda/particles/ParticleSystem3D.h"

#include <cmath>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/EventHandler.h"
#include "quonda/IXml.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace quonda::particles {

using renderer::shader::Shader;

rt::Ref<Shader> ParticleSystem3D::uvShader;
rt::Ref<Shader> ParticleSystem3D::solidShader;
rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::uvStructure;

namespace {

// Compare modes of the pipelines.
constexpr int32_t kDepthLess = 4;

rt::Ref<Shader> particleShader(rt::Ref<Shader>& slot, const char* vertex, const char* fragment) {
    if (!slot) {
        slot = rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment(fragment),
                                ParticleSystem3D::getUVStructure(), kDepthLess);
        // Particles blend over what is behind them and hide nothing drawn later.
        slot->depthWrite = false;
    }
    return slot;
}

// A particle's position carried by the system's transform into the world.
void placeParticle(const renderer::Mat4& m, const AnimatedParticle& p, double& x, double& y, double& z) {
    x = m._get(0) * p.x + m._get(4) * p.y + m._get(8) * p.z + m._get(12);
    y = m._get(1) * p.x + m._get(5) * p.y + m._get(9) * p.z + m._get(13);
    z = m._get(2) * p.x + m._get(6) * p.y + m._get(10) * p.z + m._get(14);
}

}  // namespace

ParticleSystem3D::ParticleSystem3D(rt::Ref<ParticleInfo> info_, const rt::String& name, const rt::Dynamic& value)
    : AParticleSystem(std::move(info_), name, value),
      bounds(rt::make<common::Bounds3D_Float>()),
      colorMatrix(rt::make<renderer::ColorMatrix>()),
      transform(rt::make<renderer::Mat4>()) {
    bounds->min_x = bounds->min_y = bounds->min_z = EMPTY_MIN;
    bounds->max_x = bounds->max_y = bounds->max_z = EMPTY_MAX;
    if (info && info->xml && info->xml->exists(rt::String("color")))
        color = EventHandler::evalColorI(info->xml.get(), rt::String("color"), vars, nullptr);
    takeSheetImage();
}

bool ParticleSystem3D::handleParticle(const rt::Dynamic& particle, double amount) {
    auto* p = particle.as<AnimatedParticle>();
    if (!p) return false;
    dirty = true;
    p->x += p->velX * amount;
    p->y += p->velY * amount;
    p->z += p->velZ * amount;
    p->velZ += gravityZ * amount;
    p->scale -= p->scale_decay * amount;
    p->set_alpha(p->get_alpha() - p->decay * amount);
    p->advanceFrames(amount);
    // NaN compares false: a particle that lost its numbers ends too.
    return p->get_alpha() > 0 && p->scale > 0;
}

common::Bounds3D_Float* ParticleSystem3D::getBounds() {
    common::Bounds3D_Float& b = *rt::checkNotNull(bounds.get());
    b.min_x = b.min_y = b.min_z = EMPTY_MIN;
    b.max_x = b.max_y = b.max_z = EMPTY_MAX;
    const renderer::Mat4& m = *rt::checkNotNull(transform.get());
    for (const rt::Dynamic& d : rt::checkNotNull(particles.get())->items) {
        const auto* p = d.as<AnimatedParticle>();
        if (!p) continue;
        const double h = std::abs(p->scale) * 0.5;
        double x, y, z;
        placeParticle(m, *p, x, y, z);
        b.min_x = std::min(b.min_x, x - h), b.max_x = std::max(b.max_x, x + h);
        b.min_y = std::min(b.min_y, y - h), b.max_y = std::max(b.max_y, y + h);
        b.min_z = std::min(b.min_z, z - h), b.max_z = std::max(b.max_z, z + h);
    }
    return &b;
}

void ParticleSystem3D::addParticle(const rt::Dynamic& particle) {
    AParticleSystem::addParticle(particle);
    dirty = true;
}

rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::getUVStructure() {
    if (!uvStructure) {
        using platform::graphics4::VertexData;
        uvStructure = rt::make<platform::graphics4::VertexStructure>();
        uvStructure->add(rt::String("vPos"), VertexData::Float32_3X);
        uvStructure->add(rt::String("vColor"), VertexData::Float32_4X);
        uvStructure->add(rt::String("vTex"), VertexData::Float32_4X);
    }
    return uvStructure;
}

void ParticleSystem3D::update() {
    if (image.isNull()) takeSheetImage();
    std::vector<const AnimatedParticle*> shown;
    for (const rt::Dynamic& d : rt::checkNotNull(particles.get())->items)
        if (const auto* p = d.as<AnimatedParticle>(); p && p->get_alpha() > 0) shown.push_back(p);
    const auto count = static_cast<int32_t>(shown.size());
    auto* batch = renderable.as<renderer::QuadRenderable>();
    if (!batch) {
        auto made = rt::make<renderer::QuadRenderable>(count, getUVStructure());
        renderable = rt::Dynamic(made);
        batch = made.get();
    } else {
        batch->ensureSize(count);
    }
    rt::Ref<rt::Float32Array> out = batch->lock();
    for (int32_t q = 0; q < count; ++q) writeQuad(*out, q, *shown[static_cast<size_t>(q)]);
    batch->unlock();
}

// Corners 0 to 3 are bottom left, bottom right, top left and top right on screen: the
// triangles (0, 1, 2) and (2, 1, 3) then face the camera.
void ParticleSystem3D::writeQuad(rt::Float32Array& out, int32_t q, const AnimatedParticle& p) const {
    const renderer::Mat4& m = *rt::checkNotNull(transform.get());
    double x, y, z;
    placeParticle(m, p, x, y, z);
    // The particle's cell of the sheet, in texture fractions; the whole image without one.
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    const auto* sheetOf = p.sheet.as<tile::AutoTileBitmap>();
    const auto* img = image.as<platform::Image>();
    if (sheetOf && img && img->get_width() > 0 && img->get_height() > 0) {
        const double w = double(sheetOf->width) / img->get_width(), h = double(sheetOf->height) / img->get_height();
        u0 = p.column * w, v0 = p.row * h, u1 = u0 + w, v1 = v0 + h;
    }
    const double half = p.scale * 0.5;
    const renderer::Color& c = *rt::checkNotNull(p.color.get());
    const double corners[4][4] = {
        {-half, -half, u0, v1}, {half, -half, u1, v1}, {-half, half, u0, v0}, {half, half, u1, v0}};
    float* f = out.data.data();
    const size_t size = out.data.size();
    for (int corner = 0; corner < 4; ++corner) {
        const size_t at = (size_t(q) * 4 + size_t(corner)) * STRIDE;
        if (at + STRIDE > size) return;
        const double values[STRIDE] = {x,
                                       y,
                                       z,
                                       c.r,
                                       c.g,
                                       c.b,
                                       c.a,
                                       corners[corner][0],
                                       corners[corner][1],
                                       corners[corner][2],
                                       corners[corner][3]};
        for (int i = 0; i < STRIDE; ++i) f[at + size_t(i)] = float(values[i]);
    }
}

void ParticleSystem3D::takeSheetImage() {
    auto* s = sheet.as<tile::AutoTileBitmap>();
    auto* loaded = s ? s->image.as<platform::Image>() : nullptr;
    if (!loaded) return;
    image = rt::Dynamic(rt::Ref<platform::Image>(loaded));
    // The definition's colour tints textured particles only.
    if (color != -1) rt::checkNotNull(colorMatrix.get())->setColor(renderer::Color::fromInt(color, false).get());
}

renderer::QuadRenderable* ParticleSystem3D::refreshBatch() {
    if (dirty) {
        update();
        dirty = false;
    }
    auto* batch = renderable.as<renderer::QuadRenderable>();
    return batch && batch->quad_count >= 1 ? batch : nullptr;
}

void ParticleSystem3D::render(platform::graphics4::Graphics* g, renderer::Camera* camera, renderer::BlendMode* blend) {
    rt::checkNotNull(camera);
    renderer::QuadRenderable* batch = refreshBatch();
    if (!batch) return;
    auto* img = image.as<platform::Image>();
    Shader& s = img ? *particleShader(uvShader, "particles3duv.vert", "tex2d_tint.frag")
                    : *particleShader(solidShader, "particles3d.vert", "solidcolor.frag");
    s.bind(g, blend);
    if (img)
        s.uniformImage(g, rt::String("colorTexture"), img, true, true);
    else
        s.uniform4f(g, rt::String("color"), 1, 1, 1, 1);
    setViewUniforms(s, g, *camera);
    batch->render(g);
}

void ParticleSystem3D::setViewUniforms(Shader& s, platform::graphics4::Graphics* g, renderer::Camera& camera) {
    s.uniformMatrix4(g, rt::String("transform"), camera.getTransform().get());
    s.uniformMatrix4(g, rt::String("colorTransform"), rt::checkNotNull(colorMatrix.get()));
    // The quads' corner offsets are added in clip space, scaled to the view's aspect.
    s.uniform2f(g, rt::String("texScale"), 1.8 / camera.aspect, 1.8);
}

void ParticleSystem3D::reflect(rt::ClassBuilder<ParticleSystem3D>& c) {
    using P = ParticleSystem3D;
    c.name("com.brellwick.quonda.particles.ParticleSystem3D")
        .parent<AParticleSystem>()
        .ctor<rt::Ref<ParticleInfo>, rt::String, rt::Dynamic>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("bounds", &P::bounds)
        .field("dirty", &P::dirty)
        .field("renderable", &P::renderable)
        .field("image", &P::image)
        .field("color", &P::color)
        .field("colorMatrix", &P::colorMatrix)
        .field("transform", &P::transform)
        .method("handleParticle", &P::handleParticle)
        .method("getBounds", &P::getBounds)
        .method("addParticle", &P::addParticle)
        .method("update", &P::update)
        .method("render", &P::render)
        .staticField("uvShader", &P::uvShader)
        .staticField("solidShader", &P::solidShader)
        .staticMethod("getUVStructure", &P::getUVStructure);
}

}  // namespace quonda::particles
