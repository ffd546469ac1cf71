// Edge lines over the G-buffer and the view of the physics world's shapes.

#include <cmath>

#include "physics/Aabb.h"
#include "physics/BoxGeometry.h"
#include "physics/CylinderGeometry.h"
#include "physics/Geometry.h"
#include "physics/Mat3.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/SphereGeometry.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "render/FramePass.h"
#include "render/MyChunkRenderer.h"
#include "render/RenderCodes.h"
#include "render/RenderHost.h"
#include "render/RenderedArea.h"
#include "render/TSelect.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using platform::graphics4::Graphics;
using quonda::renderer::Camera;
using quonda::renderer::ElementArray;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Model;

namespace {

// The shape kinds the view can draw, by the kit's numbering.
constexpr int32_t kSphere = 0, kBox = 1, kCylinder = 2;

// A rotation and a position as the engine's column-major 4x4 values.
rt::Ref<ElementArray> placement(const physics::Mat3& r, const physics::Vec3& p) {
    return rt::make<ElementArray>(
        std::vector<double>{r.e00, r.e10, r.e20, 0, r.e01, r.e11, r.e21, 0, r.e02, r.e12, r.e22, 0, p.x, p.y, p.z, 1});
}

// The line width in pixels: a stored float, else one pixel.
double lineWidth() {
    const auto d = FramePass::setting("lines");
    return d && d->isFloat() ? rt::toNumber(d->getFloat()) : 1.0;
}

}  // namespace

void AreaRenderer::drawLines(Graphics* g, platform::Image* normal, int32_t width, int32_t height, Camera* camera,
                             double mul, double pow, double fade, double depth) {
    rt::checkNotNull(g);
    const rt::Ref<Shader> s = FramePass::screenShader(lines, "outline.frag");
    s->bind(g, quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    bindLines(g, s.get(), normal, width, height, camera, LineGains{mul, pow, fade, depth});
    FramePass::drawScreenQuad(g);
}

void AreaRenderer::drawLinesOverGeometry(Graphics* g, platform::Image* normal, int32_t width, int32_t height,
                                         Camera* camera, const LineGains& gains) {
    rt::checkNotNull(g);
    // The usual exponent of 2 as a product: the power's logarithm and exponential are most
    // of what the program computes.
    const bool squared = float(gains.pow) == 2.0f;
    ShaderRef& slot = linesOverGeometry[squared ? 1 : 0];
    if (!slot) {
        FramePass::variantShader(slot, "outline.frag", squared ? "#define SQUARED\n" : "", nullptr,
                                 "screenquad_depth.vert");
        // Set after construction, which would leave depth writes on: the scene depth stays.
        slot->depthMode = codes::GREATER;
    }
    const rt::Ref<Shader> s = slot;
    s->bind(g, quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
    // At the far end of the depth range: the quad is nearer than every pixel with geometry.
    s->uniform1f(g, rt::String("quadDepth"), 1.0);
    bindLines(g, s.get(), normal, width, height, camera, gains);
    FramePass::drawScreenQuad(g);
}

void AreaRenderer::bindLines(Graphics* g, Shader* s, platform::Image* normal, int32_t width, int32_t height,
                             Camera* camera, const LineGains& gains) {
    rt::checkNotNull(normal);
    rt::checkNotNull(camera);
    const double L = lineWidth();
    FramePass::fullScreen(s, g);
    // Taps a whole number of texels apart on a normal map of the target's size land on
    // texel centres, where point sampling reads what linear sampling would, at a quarter
    // of the reads; a fractional width or another size needs the blend.
    const bool onCentres = L == std::floor(L) && width == normal->get_width() && height == normal->get_height();
    s->uniformImage(g, rt::String("normalTex"), normal, true, !onCentres, false);
    s->uniformImageDepth(g, rt::String("depthTex"), normal);
    // Single precision, as the program reads them; a zero size leaves no sample distance.
    s->uniform4f(g, rt::String("sampleDist"), width != 0 ? float(L / width) : 0.0f,
                 height != 0 ? float(L / height) : 0.0f, float(gains.mul), float(gains.pow));
    double p14 = 0, p6 = 0;
    FramePass::unproject(camera, p14, p6);
    s->uniform4f(g, rt::String("depthParams"), gains.fade * 0.5, gains.depth, p14, p6);
}

rt::Ref<Model> AreaRenderer::geomToRenderable(physics::Geometry* geom) {
    rt::checkNotNull(geom);
    const char* primitive = nullptr;
    double sx = 0, sy = 0, sz = 0;
    switch (geom->type()) {
    case kBox: {
        const auto& b = static_cast<const physics::BoxGeometry&>(*geom);
        primitive = "cube", sx = 2 * b.halfX, sy = 2 * b.halfY, sz = 2 * b.halfZ;
        break;
    }
    case kCylinder: {
        const auto& c = static_cast<const physics::CylinderGeometry&>(*geom);
        primitive = "cylinder", sx = 2 * c.radius, sy = 2 * c.halfHeight, sz = 2 * c.radius;
        break;
    }
    case kSphere: {
        const auto& sp = static_cast<const physics::SphereGeometry&>(*geom);
        primitive = "sphere", sx = sy = sz = 2 * sp.radius;
        break;
    }
    default: return nullptr;  // cones, capsules and hulls have no primitive mesh
    }
    auto mesh = RenderHost::getPrimitive(rt::String(primitive)).asRef<quonda::voxels::world::ObjectRenderable>();
    if (!mesh) return nullptr;
    // White colour, flat normal, no emission: the tint alone colours the shape.
    auto textures = rt::makeArray({rt::Dynamic(RenderHost::builtinImage(rt::String("white"))),
                                   rt::Dynamic(RenderHost::builtinImage(rt::String("no_normal"))),
                                   rt::Dynamic(RenderHost::builtinImage(rt::String("black")))});
    auto model = rt::make<Model>(rt::make<quonda::voxels::world::TexturedObject>(mesh, textures, true));
    if (!model->transform) model->transform = rt::make<quonda::renderer::Mat4>();
    quonda::renderer::Mat4base::setMatrix(model->transform->matrix, quonda::renderer::Mat4base::IDENTITY_MATRIX());
    auto& e = model->transform->matrix->items;
    e[0] = sx, e[5] = sy, e[10] = sz;
    return model;
}

void AreaRenderer::gatherShapes(Camera* camera, double cutoffSq) {
    auto* world = RenderedArea::of(area).renderedPhysics();
    if (!world) return;
    MyChunkRenderer& r = *rt::checkNotNull(renderer.get());
    auto box = rt::make<quonda::common::Bounds3D_Float>();
    physics::Aabb aabb;
    for (int32_t i = 0; i < world->getNumRigidBodies(); ++i) {
        physics::RigidBody& body = *world->getRigidBody(i);
        for (int32_t k = 0; k < body.getNumShapes(); ++k) {
            physics::Shape& shape = *body.getShape(k);
            shape.getAabb(&aabb);
            box->min_x = aabb.minX, box->min_y = aabb.minY, box->min_z = aabb.minZ;
            box->max_x = aabb.maxX, box->max_y = aabb.maxY, box->max_z = aabb.maxZ;
            if (!MyChunkRenderer::inView(area, r.trans.get(), box.get(), camera->x, camera->y, camera->z, cutoffSq))
                continue;
            const rt::Ref<Model> m = geomToRenderable(shape.getGeometry());
            if (!m) continue;
            m->tint = rt::make<quonda::renderer::Color>(0.35, 0, 0, 0.35);
            m->emissionTint = rt::make<quonda::renderer::Color>(0, 0, 0, 1);
            // Scaled first, then placed on the body, then the body in the world.
            m->transform->multiplyThis(placement(*shape.getLocalRotation(), *shape.getLocalPosition()));
            m->transform->multiplyThis(placement(*body.getRotation(), *body.getPosition()));
            m->bounds_dirty = true;
            rt::scratch(transparent).items.emplace_back(TSelect::get(m, MyChunkRenderer::min_z));
        }
    }
}

}  // namespace render
