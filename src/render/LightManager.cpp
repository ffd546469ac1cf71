/*
 * Holds the state the lighting passes share and advances the clocks behind flicker and dust.
 * initStatics has to run before spots are culled or volumes drawn, since those steps raise an
 * error when the scratch points or matrix are null. The sphere, the frustum and the shader slots
 * start out null, and the direct lighting passes fill those they need on first use. All lights
 * read the same flicker clock and differ by their own offset, speed and depth.
 */
#include "render/LightManager.h"

#include <cmath>

#include "physics/RayCastHit.h"
#include "physics/Transform.h"
#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/eventscript/Math.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/DeferredRenderer.h"
#include "render/Frustum.h"
#include "render/Light.h"
#include "render/Sphere.h"
#include "render/SpotLight.h"
#include "runtime/ClassBuilder.h"

namespace render {

// renderDirectLighting sets both counters to 0 and adds one per volume drawn, so between calls
// they keep the last call's counts. Dust volumes are not counted.
int32_t LightManager::point_lights = 0;
int32_t LightManager::spot_lights = 0;
// Shared GPU resources live as long as the program, never destroyed on exit: the graphics
// context is gone by then and a destroyed holder would warn of a buffer not cleaned up.
rt::Ref<quonda::renderer::QuadRenderable>& LightManager::light_points =
    *new rt::Ref<quonda::renderer::QuadRenderable>();
// The C++ reference is fixed for good, while the Ref behind it starts null until volumeMeshes
// fills it.
rt::Ref<Sphere>& LightManager::sphere = *new rt::Ref<Sphere>();
rt::Ref<Frustum>& LightManager::frustum = *new rt::Ref<Frustum>();
double LightManager::fade_ct = 0;
double LightManager::dust_ct = 0;
rt::Ref<physics::Transform> LightManager::transform_;
rt::Ref<physics::RayCastHit> LightManager::hit_;
rt::Ref<quonda::renderer::shader::Shader> LightManager::pointLights;
rt::Ref<quonda::renderer::shader::Shader> LightManager::directionalLightNoShadowMarked;
// Uses the same shader sources as pointLights, but needs its own slot because the depth mode is
// stored on the Shader object.
rt::Ref<quonda::renderer::shader::Shader> LightManager::pointLightsMarked;
rt::Ref<quonda::renderer::shader::Shader> LightManager::spotLights;
rt::Ref<quonda::renderer::shader::Shader> LightManager::pointLightDust;
rt::Ref<quonda::renderer::shader::Shader> LightManager::directionalLight;
rt::Ref<quonda::renderer::shader::Shader> LightManager::directionalLightNoShadow;
rt::Ref<quonda::renderer::shader::Shader> LightManager::directionalLightDry;
rt::Ref<quonda::renderer::shader::Shader> LightManager::directionalLightAir;
rt::Ref<quonda::renderer::shader::Shader> LightManager::directionalLightWet;
rt::Ref<quonda::renderer::Mat4> LightManager::cache;
rt::Ref<rt::ArrayObj> LightManager::points;

void LightManager::initStatics() {
    // Each slot is tested first, so a repeated call keeps the objects already made.
    if (!transform_) transform_ = rt::make<physics::Transform>();
    if (!hit_) hit_ = rt::make<physics::RayCastHit>();
    if (!cache) cache = rt::make<quonda::renderer::Mat4>();
    if (!points) {
        points = rt::makeArray();
        // One point for a spot's apex and four for its far corners; scratchPoint raises an error
        // if the list is shorter.
        for (int i = 0; i < 5; ++i) points->items.push_back(rt::Dynamic(rt::make<quonda::renderer::Point>()));
    }
}

double LightManager::flicker(const Light& l) {
    // The same wave as Light::getPower but without the colour's a, which the point and spot passes
    // multiply in themselves. A fadePower of 0.25 gives factors from 0.5 to 1.
    return std::sin((fade_ct + l.offset) * l.fadeSpeed) * l.fadePower + (1 - l.fadePower);
}

void LightManager::advanceFrames(double amount) {
    fade_ct += quonda::eventscript::Math::random() * 0.125 * amount;
    // A separate draw: when it falls below 0.025 the clock jumps by the whole amount on top of the
    // small random step, which breaks up the regular wave.
    if (quonda::eventscript::Math::random() < 0.025) fade_ct += amount;
    // With an amount of 1, dust_ct grows by 1 in 1500 calls, which is one full period of the sine
    // sway in drawDust.
    dust_ct += amount * DUST_SPEED;
}

void LightManager::reflect(rt::ClassBuilder<LightManager>& c) {
    using L = LightManager;
    // renderDirectLighting is overloaded, so the cast below picks the version with eight
    // parameters, which runs with SunPixels::Unsorted. The shader slots for marked or sorted
    // pixels are not registered.
    c.name("render.LightManager")
        .noCtor()
        .staticField("point_lights", &L::point_lights)
        .staticField("spot_lights", &L::spot_lights)
        .constant("DUST_SPEED", rt::Dynamic(DUST_SPEED))
        .constant("FRUSTUM_NEAR", rt::Dynamic(FRUSTUM_NEAR))
        .staticField("light_points", &L::light_points)
        .staticField("fade_ct", &L::fade_ct)
        .staticField("dust_ct", &L::dust_ct)
        .staticField("__transform", &L::transform_)
        .staticField("__hit", &L::hit_)
        .staticField("pointLights", &L::pointLights)
        .staticField("spotLights", &L::spotLights)
        .staticField("pointLightDust", &L::pointLightDust)
        .staticField("directionalLight", &L::directionalLight)
        .staticField("directionalLightNoShadow", &L::directionalLightNoShadow)
        .staticField("cache", &L::cache)
        .staticField("sphere", &L::sphere)
        .staticField("frustum", &L::frustum)
        .staticField("points", &L::points)
        .staticMethod("addLight", &L::addLight)
        .staticMethod("advanceFrames", &L::advanceFrames)
        .staticMethod("renderPoints", &L::renderPoints)
        .staticMethod("getPointDepth", &L::getPointDepth)
        .staticMethod("spotInView", &L::spotInView)
        .staticMethod("renderDirectLighting",
                      static_cast<void (*)(platform::graphics4::Graphics*, quonda::renderer::Camera*,
                                           const rt::Dynamic&, DeferredRenderer*, platform::Image*, bool,
                                           const rt::Dynamic&, quonda::renderer::Mat4*)>(&L::renderDirectLighting));
}

}  // namespace render
