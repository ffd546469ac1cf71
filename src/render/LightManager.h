#pragma once

#include <cstdint>
#include <vector>

#include "render/GridLights.h"

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
namespace graphics4 {
class Graphics;
}
}  // namespace platform

namespace physics {
class RayCastHit;
class Transform;
}  // namespace physics

namespace quonda::renderer {
class Camera;
class Mat4;
class Mat4base;
class QuadRenderable;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace render {

class DeferredRenderer;
class Frustum;
class Light;
class Sphere;
class SpotLight;

// Everything the lighting passes share, never instantiated: the flicker and dust clocks,
// the per-frame light counters, the volume programs and meshes made on first use, the quad
// batch that carries lights into the light grid, and scratch objects. Lights belong to the
// areas' `point_lights` and `spot_lights` lists; this class only reads them.
class LightManager : public rt::RefObj {
    RT_CLASS(LightManager)
public:
    static int32_t point_lights;  // point lights drawn as volumes this frame
    static int32_t spot_lights;   // spot lights drawn as volumes this frame
    static constexpr double DUST_SPEED = 1.0 / 1500;
    static constexpr double FRUSTUM_NEAR = 0.01;
    static rt::Ref<quonda::renderer::QuadRenderable>& light_points;
    static double fade_ct;
    static double dust_ct;
    static rt::Ref<physics::Transform> transform_;
    static rt::Ref<physics::RayCastHit> hit_;
    static rt::Ref<quonda::renderer::shader::Shader> pointLights;
    // The point lights behind a greater test on the composition's marks (see
    // renderDirectLighting): the pixels their volume cannot reach run no program.
    static rt::Ref<quonda::renderer::shader::Shader> pointLightsMarked;
    static rt::Ref<quonda::renderer::shader::Shader> spotLights;
    static rt::Ref<quonda::renderer::shader::Shader> pointLightDust;
    static rt::Ref<quonda::renderer::shader::Shader> directionalLight;
    static rt::Ref<quonda::renderer::shader::Shader> directionalLightNoShadow;
    // The sun without shadow maps behind a greater test on the composition's marks: the
    // pixels with nothing drawn run no program.
    static rt::Ref<quonda::renderer::shader::Shader> directionalLightNoShadowMarked;
    // The sun with shadow maps drawn for the pixels seen through air and for those seen
    // through water apart (see directional_light.frag): every pixel as dry with no depth
    // test, the dry ones behind an equal test on the marks, the wet ones behind a greater.
    static rt::Ref<quonda::renderer::shader::Shader> directionalLightDry, directionalLightAir, directionalLightWet;
    static rt::Ref<quonda::renderer::Mat4> cache;
    static rt::Ref<Sphere>& sphere;
    static rt::Ref<Frustum>& frustum;
    static rt::Ref<rt::ArrayObj> points;  // five scratch points of a spot pyramid

    // Makes the scratch objects; called when the module registers its classes.
    static void initStatics();

    // The flicker factor of a light at the current flicker clock.
    static double flicker(const Light& light);
    // One game update of the two clocks.
    static void advanceFrames(double amount);

    // Spreads a light over the cells around (x, y, z) with trilinear weights, leaving out
    // cells that block light and renormalising over the rest; writer takes (x, y, z, w, h,
    // r, g, b) of each one-cell quad.
    static void addLight(const rt::Dynamic& area, const rt::Dynamic& writer, double x, double y, double z, double r,
                         double g, double b);
    // Pours the area's lights into the light grid whose program the caller bound on g.
    static void renderPoints(platform::graphics4::Graphics* g, const rt::Dynamic& area, int32_t n);
    // What renderPoints pours, kept on the CPU: the quads of the area's lights for the light
    // grid, of the window's cells only (every cell without one). Once a frame: a spot's
    // beam length eases toward the ground it meets at each call.
    static void gatherGridLights(const rt::Dynamic& area, const GridLights::Window* window, GridLights& out);
    // Draws the quads with the program the caller bound on g, through `light_points`, which
    // keeps room for at least `room` quads.
    static void drawGridQuads(platform::graphics4::Graphics* g, const std::vector<float>& quads, int32_t room = 0);

    // False only when the spot's apex and far corners all lie beyond one clip plane.
    static bool spotInView(quonda::renderer::Mat4base* view, SpotLight* spot);
    // A world point through the matrix, all four clip components.
    static void toClip(quonda::renderer::Mat4base* m, double x, double y, double z, double out[4]);
    // The normalised depth of a world point through the matrix; 0 outside 0..1.
    static double getPointDepth(quonda::renderer::Mat4base* m, double x, double y, double z);

    // What the frame knows of the pixels the sun lights: nothing (one pass decides per
    // pixel), that none is seen through water (no water was drawn), that the composition's
    // marks in the depth the target draws with tell the two kinds apart, or that the marks
    // are there and none is seen through water; where there are marks, the pixels with
    // nothing drawn are left out by the depth test.
    enum class SunPixels { Unsorted, Dry, Marked, MarkedDry };

    // Adds the direct light of the area's point and spot lights, the sun or moon and the
    // dust around lights onto the lit image begun on g. marksBySplit: the composition's
    // marks of the pixels seen through air also name their shadow split.
    static void renderDirectLighting(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera,
                                     const rt::Dynamic& area, DeferredRenderer* deferred, platform::Image* mask,
                                     bool lightUp, const rt::Dynamic& shadowMap, quonda::renderer::Mat4* screenToWorld);
    static void renderDirectLighting(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera,
                                     const rt::Dynamic& area, DeferredRenderer* deferred, platform::Image* mask,
                                     bool lightUp, const rt::Dynamic& shadowMap, quonda::renderer::Mat4* screenToWorld,
                                     SunPixels sunPixels, bool marksBySplit = false);
    // Sets what the sun's program reads on s, bound on g, for a program that lights the sun
    // with another pass's: the shadowed one's with a shadow map, else the one's that tests
    // the height map; false, and nothing set, without the area's own atmosphere.
    static bool setSunUniforms(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* s,
                               quonda::renderer::Camera* camera, const rt::Dynamic& area, DeferredRenderer* deferred,
                               quonda::renderer::Mat4* screenToWorld, const rt::Dynamic& shadowMap);

private:
    LightManager() = default;
};

}  // namespace render
