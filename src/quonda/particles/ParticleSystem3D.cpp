/*
 * Keeps an emitter's particles in a list, steps and filters them, and turns them into
 * camera-facing quads when they are drawn. addParticle, handleParticle, clear and a
 * handleParticles pass that drops particles set `dirty`; drawing goes through refreshBatch,
 * canRender and checkDirty to update, which refills the vertex batch if the flag is set. The
 * vertex layouts, the vertex writer and the shaders must agree on one order of floats. Shaders,
 * layouts and scratch objects are static and shared by the systems.
 */
#include "quonda/particles/ParticleSystem3D.h"

#include <algorithm>
#include <vector>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/GenericParticle.h"
#include "quonda/particles/ParticleQuads.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace quonda::particles {

using renderer::QuadRenderable;
using renderer::shader::Shader;

rt::Ref<renderer::Point> ParticleSystem3D::point;
rt::Ref<Shader> ParticleSystem3D::solidShader;
rt::Ref<Shader> ParticleSystem3D::imageShader;
rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::solid_structure;
rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::uv_structure;
rt::Ref<renderer::Matrix2D> ParticleSystem3D::matrix;
rt::Ref<display::Rectangle2D> ParticleSystem3D::tile;

namespace {

constexpr int32_t kDepthLess = 4;

// Starts the box inverted, so the first particle replaces both ends of each axis: x = 10 turns
// 100000 and -100000 into 9.5 and 10.5. Min stays above max when no particle is kept, which is how
// an empty box shows.
void emptyBox(common::Bounds3D_Float& b) {
    b.min_x = b.min_y = b.min_z = 100000;
    b.max_x = b.max_y = b.max_z = -100000;
}

// The solid layout has 3 + 4 + 2 = 9 floats a vertex and the textured one 3 + 4 + 4 = 11.
// writeBillboardVertex fills them in this order, so a change here needs the same change there and
// in the counts update passes to fill.
rt::Ref<platform::graphics4::VertexStructure> structureOf(bool uv) {
    using platform::graphics4::VertexData;
    auto s = rt::make<platform::graphics4::VertexStructure>();
    s->add(rt::String("vPos"), VertexData::Float32_3X);
    s->add(rt::String("vColor"), VertexData::Float32_4X);
    s->add(rt::String("vTex"), uv ? VertexData::Float32_4X : VertexData::Float32_2X);
    return s;
}

}  // namespace

ParticleSystem3D::ParticleSystem3D(rt::Ref<ParticleInfo> info_, const rt::String& name, const rt::Dynamic& value)
    : AParticleSystem(OwnArray{}, info_, name, value) {
    adoptArray(this);
    bounds = rt::make<common::Bounds3D_Float>();
    if (info_) {
        color = info_->color;
        // By name: ParticleInfo.sheet takes any value a script sets, an anonymous record with or
        // without an image among them.
        if (info_->sheet.isObject()) image = rt::readMember(info_->sheet, "image", false);
        // Anything but an Image counts as no sheet image, so the null tests below can decide
        // between textured and solid quads.
        if (!image.as<platform::Image>()) image = rt::Dynamic();
    }
    particles = rt::make<rt::ArrayObj>();
    // The "init" script may change the definition: the tint is read after it.
    runInit();
    // Scales each 8-bit channel by the definition's white level: colour 0xFF8000 with white 255
    // gives red 1, green 128 / 255, about 0.5, and blue 0. The colour's alpha byte is not read.
    if (!image.isNull() && info) {
        auto tint = rt::make<display::ColorTransform>();
        const double white = info->white;
        const int32_t c = info->color;
        tint->set_red(((c >> 16) & 0xFF) / white);
        tint->set_green(((c >> 8) & 0xFF) / white);
        tint->set_blue((c & 0xFF) / white);
        colorMatrix = tint->buildMatrix();
    } else {
        colorMatrix = rt::make<renderer::ColorMatrix>();
    }
    transform = rt::make<renderer::Mat4>();
    emptyBox(*bounds);
}

bool ParticleSystem3D::handleParticle(double dt, const rt::Dynamic& particle) {
    // A step may move a particle without changing how many there are, so the flag is set here and
    // not left to handleParticles.
    dirty = true;
    return AParticleSystem::handleParticle(dt, particle);
}

common::Bounds3D_Float* ParticleSystem3D::getBounds() {
    return bounds.get();
}

// The box is not widened here; a new particle enters it with the next handleParticles pass that
// keeps it.
void ParticleSystem3D::addParticle(const rt::Dynamic& particle) {
    auto* p = rt::checkNotNull(particle.as<Particle>());
    if (!point) point = rt::make<renderer::Point>();
    const renderer::Mat4& m = *rt::checkNotNull(transform.get());
    renderer::Point& q = *point;
    q.set(p->x, p->y, p->z, 1);
    // Copies are needed because p->x is overwritten before y and z are worked out from the old
    // position. Elements 12 to 14 are the translation: one of (5, 0, 0) with no rotation or scale
    // moves (1, 2, 3) to (6, 2, 3).
    const double x = q.x, y = q.y, z = q.z;
    p->x = m._get(0) * x + m._get(4) * y + m._get(8) * z + m._get(12);
    p->y = m._get(1) * x + m._get(5) * y + m._get(9) * z + m._get(13);
    p->z = m._get(2) * x + m._get(6) * y + m._get(10) * z + m._get(14);
    if (auto* g = particle.as<GenericParticle>()) {
        const double vx = g->velX, vy = g->velY, vz = g->velZ;
        g->velX = m._get(0) * vx + m._get(4) * vy + m._get(8) * vz;
        g->velY = m._get(1) * vx + m._get(5) * vy + m._get(9) * vz;
        g->velZ = m._get(2) * vx + m._get(6) * vy + m._get(10) * vz;
    }
    rt::checkNotNull(particles.get())->items.push_back(particle);
    dirty = true;
}

int32_t ParticleSystem3D::count() {
    return rt::checkNotNull(particles.get())->length();
}

// Works on a copy of the list, so fn may add to or clear the particles without upsetting the loop.
// The survivors go into a new array that replaces the old one, so a reference taken to `particles`
// earlier no longer follows the system.
void ParticleSystem3D::handleParticles(const rt::Dynamic& fn) {
    const std::vector<rt::Dynamic> before = rt::checkNotNull(particles.get())->items;
    if (before.empty()) return;
    emptyBox(*rt::checkNotNull(bounds.get()));
    auto kept = rt::make<rt::ArrayObj>();
    kept->items.reserve(before.size());
    for (const rt::Dynamic& p : before)
        if (handleParticle_(fn, p)) kept->items.push_back(p);
    if (kept->items.size() < before.size()) dirty = true;
    particles = kept;
}

// fn runs first, so the box takes in the position after the step. A dropped particle leaves the
// box alone, and a kept value that is not a Particle stays in the list without widening it.
bool ParticleSystem3D::handleParticle_(const rt::Dynamic& fn, const rt::Dynamic& particle) {
    const rt::Dynamic answer = rt::callFunction(rt::Dynamic(), fn, rt::Args(&particle, 1));
    if (!rt::toBool(answer)) return false;
    // A script may have dropped the box meanwhile.
    common::Bounds3D_Float& b = *rt::checkNotNull(bounds.get());
    if (const auto* p = particle.as<Particle>()) {
        b.min_x = std::min(b.min_x, p->x - 0.5), b.max_x = std::max(b.max_x, p->x + 0.5);
        b.min_y = std::min(b.min_y, p->y - 0.5), b.max_y = std::max(b.max_y, p->y + 0.5);
        b.min_z = std::min(b.min_z, p->z - 0.5), b.max_z = std::max(b.max_z, p->z + 0.5);
    }
    return true;
}

// Empties the list in place, so holders of the array see it empty too, unlike handleParticles,
// which swaps the array.
void ParticleSystem3D::clear() {
    rt::ArrayObj& list = *rt::checkNotNull(particles.get());
    if (list.items.empty()) return;
    list.items.clear();
    dirty = true;
}

rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::getSolidStructure() {
    if (!solid_structure) solid_structure = structureOf(false);
    return solid_structure;
}

rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::getUVStructure() {
    if (!uv_structure) uv_structure = structureOf(true);
    return uv_structure;
}

rt::Ref<platform::graphics4::VertexStructure> ParticleSystem3D::getStructure() const {
    return image.isNull() ? getSolidStructure() : getUVStructure();
}

namespace {

// The particle's centre, the colour, the corner's offset from the centre, then u, v when
// textured: the centre and the offset let the shader face the quad to the camera.
void writeBillboardVertex(float* o, int v, const ParticleQuads::Quad& q, bool textured) {
    o[0] = float(q.p.x), o[1] = float(q.p.y), o[2] = float(q.p.z);
    std::copy(q.colour, q.colour + 4, o + 3);
    double at[2];
    q.corner(v, q.p.x, q.p.y, at);
    o[7] = float(at[0]), o[8] = float(at[1]);
    if (textured) o[9] = float(q.uv[v][0]), o[10] = float(q.uv[v][1]);
}

}  // namespace

void ParticleSystem3D::update() {
    const rt::Ref<rt::ArrayObj> keep = rt::checkNotNull(particles.get());
    auto* batch = renderable.as<QuadRenderable>();
    if (keep->items.empty()) {
        // The batch is kept for later particles; a zero count makes canRender answer false.
        if (batch) batch->quad_count = 0;
        return;
    }
    // Caps the count at 2^30 before it is narrowed to 32 bits, so it cannot turn negative.
    const auto n = static_cast<int32_t>(std::min<size_t>(keep->items.size(), size_t(1) << 30));
    const rt::Ref<platform::graphics4::VertexStructure> structure = getStructure();
    batch = ParticleQuads::batchFor(renderable, n, structure);
    const rt::Ref<rt::Float32Array> data = batch->lock();
    const rt::Ref<platform::Image> img = image.asRef<platform::Image>();
    if (!matrix) matrix = rt::make<renderer::Matrix2D>();
    if (!tile) tile = rt::make<display::Rectangle2D>();
    // The layout's size in bytes over 4 gives the stride in floats, 36 / 4 = 9 for solid quads and
    // 44 / 4 = 11 for textured ones. Particles without alpha are skipped, so q can be smaller than
    // n and is the count that gets drawn.
    const int32_t q = ParticleQuads::fill(keep, data->data, structure->byteSize() / 4, img ? 11 : 9, img, true,
                                          matrix, tile, &writeBillboardVertex);
    batch->unlock();
    batch->quad_count = q;
}

void ParticleSystem3D::checkDirty() {
    if (!dirty) return;
    // The flag is cleared after the rewrite: if update throws, the next call tries again.
    update();
    dirty = false;
}

bool ParticleSystem3D::canRender() {
    checkDirty();
    auto* batch = renderable.as<QuadRenderable>();
    return batch && batch->quad_count > 0;
}

renderer::QuadRenderable* ParticleSystem3D::refreshBatch() {
    return canRender() ? renderable.as<QuadRenderable>() : nullptr;
}

void ParticleSystem3D::render(platform::graphics4::Graphics* g, renderer::Camera* camera, renderer::BlendMode* blend) {
    QuadRenderable* batch = refreshBatch();
    if (!batch) return;
    // Checked after the early return, so a missing camera matters only when there is something to
    // draw.
    rt::checkNotNull(camera);
    auto* img = image.as<platform::Image>();
    if (!img) {
        if (!solidShader)
            solidShader =
                rt::make<Shader>(platform::Shaders::vertex("particles3d.vert"),
                                 platform::Shaders::fragment("solidcolor.frag"), getSolidStructure(), kDepthLess);
        Shader& s = *solidShader;
        s.bind(g, blend);
        // The colour is sent multiplied by its alpha: 0x80FF0000 gives A = 128 / 255, about 0.5,
        // red the same, and green and blue 0. The default -1 reads as 0xFFFFFFFF and gives four
        // ones.
        const auto u = uint32_t(color);
        const double A = ((u >> 24) & 0xFF) / 255.0;
        s.uniform4f(g, rt::String("color"), ((u >> 16) & 0xFF) / 255.0 * A, ((u >> 8) & 0xFF) / 255.0 * A,
                    (u & 0xFF) / 255.0 * A, A);
        setViewUniforms(s, g, *camera);
    } else {
        if (!imageShader)
            imageShader =
                rt::make<Shader>(platform::Shaders::vertex("particles3duv.vert"),
                                 platform::Shaders::fragment("tex2d_tint.frag"), getUVStructure(), kDepthLess);
        Shader& s = *imageShader;
        s.bind(g, blend);
        s.uniformImage(g, rt::String("colorTexture"), img, true, true, false);
        setViewUniforms(s, g, *camera);
    }
    batch->render(g);
}

void ParticleSystem3D::setViewUniforms(Shader& s, platform::graphics4::Graphics* g, renderer::Camera& camera) {
    s.uniformMatrix4(g, rt::String("transform"), camera.getTransform().get());
    s.uniformMatrix4(g, rt::String("colorTransform"), rt::checkNotNull(colorMatrix.get()));
    // Dividing x by the aspect ratio keeps square quads square: aspect 1.5 gives 1.2 by 1.8.
    s.uniform2f(g, rt::String("texScale"), 1.8 / camera.aspect, 1.8);
}

void ParticleSystem3D::destroy() {
    if (auto* batch = renderable.as<QuadRenderable>()) batch->dispose();
}

// The iterator is given the present list; a later handleParticles pass installs another one, which
// this iterator does not see.
rt::Dynamic ParticleSystem3D::iterator() {
    rt::registerClass<rt::ArrayIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(particles.get())), false));
}

// Scripts find members by these names, so renaming one breaks its callers. handleParticle_,
// refreshBatch and setViewUniforms are not in the table.
void ParticleSystem3D::reflect(rt::ClassBuilder<ParticleSystem3D>& c) {
    using P = ParticleSystem3D;
    c.name("com.brellwick.quonda.particles.ParticleSystem3D")
        .parent<AParticleSystem>()
        .ctor<rt::Ref<ParticleInfo>, rt::String, rt::Dynamic>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("particles", &P::particles)
        .field("renderable", &P::renderable)
        .field("image", &P::image)
        .field("color", &P::color)
        .field("dirty", &P::dirty)
        .field("colorMatrix", &P::colorMatrix)
        .field("transform", &P::transform)
        .field("bounds", &P::bounds)
        .method("count", &P::count)
        .method("clear", &P::clear)
        .method("render", &P::render)
        .method("update", &P::update)
        .method("destroy", &P::destroy)
        .method("iterator", &P::iterator)
        .method("getBounds", &P::getBounds)
        .method("canRender", &P::canRender)
        .method("checkDirty", &P::checkDirty)
        .method("addParticle", &P::addParticle)
        .method("getStructure", &P::getStructure)
        .method("handleParticle", &P::handleParticle)
        .method("handleParticles", &P::handleParticles)
        .staticField("point", &P::point)
        .staticField("solidShader", &P::solidShader)
        .staticField("imageShader", &P::imageShader)
        .staticField("solid_structure", &P::solid_structure)
        .staticField("uv_structure", &P::uv_structure)
        .staticField("matrix", &P::matrix)
        .staticField("tile", &P::tile)
        .staticMethod("getSolidStructure", &P::getSolidStructure)
        .staticMethod("getUVStructure", &P::getUVStructure);
}

}  // namespace quonda::particles
