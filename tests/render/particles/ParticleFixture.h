#pragma once

// Lit particle systems drawn for a view: an area with a water colour, the view's G-buffer
// and light grid, and systems of one textured particle each.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Image.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/particles/Register.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/QuadRenderable.h"
#include "render/AreaRenderer.h"
#include "render/DeferredRenderer.h"
#include "render/IndirectRenderer.h"
#include "render/LightParticleSystem.h"
#include "render/MainShader.h"
#include "render/RenderedArea.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Register.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace render::testing {

// What the particles read of an area.
class ParticleArea : public rt::RefObj, public RenderedArea {
    RT_CLASS(ParticleArea)
public:
    rt::Ref<quonda::renderer::Color> waterColor = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    quonda::renderer::Color* renderedWaterColor() override { return waterColor.get(); }
};
inline void ParticleArea::reflect(rt::ClassBuilder<ParticleArea>& c) {
    c.name("render.testing.ParticleArea").ctor<>().field("waterColor", &ParticleArea::waterColor);
}

// The pipelines and programs the systems make on first use belong to one test's device.
inline void forgetParticlePipelines() {
    LightParticleSystem::imageShader = LightParticleSystem::imageShaderClip = nullptr;
    LightParticleSystem::emitShader = LightParticleSystem::indicatorShader = nullptr;
    quonda::particles::ParticleSystem3D::imageShader = quonda::particles::ParticleSystem3D::solidShader = nullptr;
}

inline void registerParticleClasses() {
    // Definitions' scripts run in the interpreter and walk their elements with iterators.
    rt::registerRuntimeClasses();
    script::registerClasses();
    script::registerInterpClasses();
    quonda::particles::registerClasses();
    rt::registerClass<LightParticleSystem>();
    rt::registerClass<ParticleArea>();
}

// A camera at (x, y, z) looking at (tx, ty, tz), 90 degrees wide, of the given aspect.
inline rt::Ref<quonda::renderer::Camera> particleCamera(double x, double y, double z, double tx, double ty, double tz,
                                                        double aspect = 1) {
    auto c = rt::make<quonda::renderer::Camera>();
    c->set_fov(90);
    c->set_aspect(aspect);
    c->set_zNear(0.5);
    c->set_zFar(50);
    c->lookTo(x, y, z, tx, ty, tz);
    c->updateView();
    return c;
}

// Systems made by a test, whose batches give their GPU buffers back at its end.
struct ParticleSystems {
    std::vector<rt::Ref<LightParticleSystem>> made;

    // A system of one particle at (x, y, z) of the given colour and size, showing `image`
    // whole (null: untextured).
    rt::Ref<LightParticleSystem> add(int32_t type, const rt::Ref<platform::Image>& image, double x = 0, double y = 0,
                                     double z = 0, double scale = 1, double r = 1, double g = 1, double b = 1,
                                     double a = 1) {
        auto s = rt::make<LightParticleSystem>();
        s->type = type;
        s->image = image ? rt::Dynamic(image) : rt::Dynamic();
        auto p = rt::make<quonda::particles::AnimatedParticle>();
        p->x = x, p->y = y, p->z = z, p->scale = scale;
        p->color->set(r, g, b, a);
        s->addParticle(rt::Dynamic(p));
        made.push_back(s);
        return s;
    }
    void dispose() {
        for (auto& s : made)
            if (auto* q = s->renderable.as<quonda::renderer::QuadRenderable>()) q->dispose();
        made.clear();
    }
};

}  // namespace render::testing
