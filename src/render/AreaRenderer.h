#pragma once

#include <cstdint>
#include <vector>

#include "platform/Image.h"
#include "render/WaterCover.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Framebuffer;
namespace graphics4 {
class Graphics;
}
}  // namespace platform

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}

namespace quonda::voxels::world {
class Model;
}

namespace quonda::common {
class Pair;
}

namespace quonda::renderer {
class Color;
class Point;
}  // namespace quonda::renderer

namespace physics {
class Geometry;
}

namespace quonda::renderer {
class BlendMode;
class Camera;
class Mat4;
class Mat4base;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace render {

class DeferredRenderer;
class IndirectRenderer;
class MainShader;
class MyChunkRenderer;
class MyShadowRenderer;

// The renderer of one view of an area (a player's screen or a menu's): its chunk walk, its
// shadow casters, the transparent queue of a frame, and the full-screen helpers every pass
// shares. The pass shaders are statics, made on first use and shared by every view.
class AreaRenderer : public rt::RefObj {
    RT_CLASS(AreaRenderer)
public:
    rt::Dynamic area;
    rt::Ref<MyChunkRenderer> renderer;
    rt::Ref<IndirectRenderer> indirect;
    rt::Ref<DeferredRenderer> deferred;
    rt::Ref<MyShadowRenderer> shadows;  // null for an area without an atmosphere
    bool showPhysics = false;
    rt::Ref<rt::ArrayObj> transparent;  // the queue, empty between frames
    rt::Ref<rt::ArrayObj> water_block;
    rt::Ref<rt::ArrayObj> waterModels;  // water meshes in view this frame
    // Where this frame's water meshes can reach on screen, made as they are gathered; after
    // the water passes, where they (and the models that block water) can have set a flag.
    WaterCover waterCover;
    size_t waterCovered = 0;  // the meshes gathered into the cover
    // The water passes ran this frame: some pixel can be seen through water. False in a
    // frame whose water surfaces were all hidden behind the scene, which is drawn as a dry one.
    bool waterDrawn = false;

    using ShaderRef = rt::Ref<quonda::renderer::shader::Shader>;
    static ShaderRef ambient, overlay, select, fxaa1, fxaa2, copy, selectStencil;
    // fxaa1 and copy with the bloom added on the way, for frames with a glow.
    static ShaderRef fxaaBloom, copyBloom;
    // The composition in frames with water: the pixels seen through air, those seen
    // through water and the depth marks that choose them; `ambient` draws the frames
    // without water.
    static ShaderRef ambientAir, ambientWater;
    // The composition's passes of the pixels seen through air with the shadowed sun added,
    // one per mark of a shadow split behind an equal test on it; the last two of the four
    // splits share a mark.
    static constexpr int kSunSplits = 3;
    static ShaderRef ambientSunSplit[kSunSplits];
    // The edge lines behind a depth test that leaves out the pixels with nothing drawn, at
    // [exponent 2 ? 1 : 0].
    static ShaderRef linesOverGeometry[2];
    // The marks, at [(by split ? 2 : 0) + (read no water flag ? 1 : 0)].
    static ShaderRef ambientMarks[4];
    // The composition's pass of the pixels seen through water with the shadowed sun added.
    static ShaderRef ambientSunWater;
    // The composition's passes of the pixels seen through air and through water with the
    // sun added that frames without shadow maps test against the height map.
    static ShaderRef ambientOpenSunAir, ambientOpenSunWater;
    // The water surfaces marking the pixels they reach for the water's colour pass.
    static ShaderRef waterMark;
    static rt::Dynamic shadow_map;
    static rt::Ref<quonda::renderer::Mat4> cache;
    static int32_t MODE;
    static double linesMul, linesPow, linesFade, linesDepth;
    static rt::Dynamic lines;
    static double waveFrame;
    static rt::Dynamic water, waterFinal, waterMask, waterMaskBlock, waterExit, waterBlockClear;
    static rt::Ref<rt::ArrayObj> waterBlock;
    static rt::Dynamic copyDepth, blockMask, uncopyDepth, halfSize, iconTextures, iconNormal, pack_specular;
    static rt::Dynamic packed_specular;
    // When set, called after each pass of a frame with the pass's name (benchmarks finish the
    // GPU's work there to time the passes apart); null in the game.
    static void (*passDone)(const char* pass);
    // Off, the passes the frame limits to the pixels they change (the composition and the
    // sun in frames without water, the water's colour and exit, the edge lines under the
    // frame's own sky) draw over every pixel, and
    // the shadowed sun, which it adds in the composition's pass of the pixels seen through
    // air, runs as a pass of its own, as does the glow, which the anti-aliasing's luma pass
    // adds on its way: a debug switch, which the tests use to draw the same frame both ways.
    static bool mergePasses;
    // One record {normal, specular, scale} per normal map packed so far.
    static rt::Ref<rt::ArrayObj>& packed;

    AreaRenderer(const rt::Dynamic& area = rt::Dynamic(), const rt::Ref<MainShader>& shaders = nullptr,
                 const rt::Ref<DeferredRenderer>& deferred = nullptr);

    rt::Ref<MyChunkRenderer> createRenderer(const rt::Ref<MainShader>& shaders);

    // Draws the area's model masks into the begun G-buffer; returns the G-buffer graphics,
    // begun again with its targets.
    rt::Ref<platform::graphics4::Graphics> renderMasks(platform::graphics4::Graphics* g,
                                                       quonda::renderer::Camera* camera);
    // Draws the frame of this view into the rectangle `bounds` of the output, whose graphics
    // the caller began and gets back begun; true when a water surface was in view.
    bool render(const rt::Dynamic& output, quonda::renderer::Camera* camera, quonda::renderer::Mat4base* colorTransform,
                const rt::Dynamic& selection, const rt::Dynamic& bounds);

    // The transparent stage of the frame, with the G-buffer pass begun on g; leaves it begun.
    void renderTransparent(quonda::renderer::Camera* camera, platform::graphics4::Graphics* g,
                           const rt::Dynamic& selection, double cutoffSq);
    // Draws the outline bars of the selection box with the bound shader.
    void renderSelection(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                         const rt::Dynamic& selection, quonda::renderer::Camera* camera);
    bool particleInView(const rt::Dynamic& particles, quonda::common::Bounds3D_Float* bounds,
                        quonda::renderer::Camera* camera, double cutoffSq);
    // Back to front: 1 when b's key is larger, -1 when smaller, else 0.
    static int32_t transparentSort(const rt::Dynamic& a, const rt::Dynamic& b);

    static quonda::renderer::Mat4* getScreenToWorld(quonda::renderer::Camera* camera);
    // Binds the copy program on the output with every uniform set; draws nothing.
    static void bindCopy(const rt::Dynamic& output, platform::Image* source, quonda::renderer::Mat4base* colorTransform,
                         quonda::renderer::BlendMode* blend, bool linear, const rt::Dynamic& rect);
    // The same on g, the graphics the caller then draws with: an image's g4 is a new context
    // at each read, and a draw uses the pipeline set on its own context.
    static void bindCopyOn(platform::graphics4::Graphics* g, const rt::Dynamic& output, platform::Image* source,
                           quonda::renderer::Mat4base* colorTransform, quonda::renderer::BlendMode* blend, bool linear,
                           const rt::Dynamic& rect);
    // bindCopyOn with another program of copy.frag's uniforms.
    static void bindCopyWith(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g,
                             const rt::Dynamic& output, platform::Image* source,
                             quonda::renderer::Mat4base* colorTransform, quonda::renderer::BlendMode* blend,
                             bool linear, const rt::Dynamic& rect);
    static void setScreenCrop(const rt::Dynamic& output, const rt::Dynamic& rect);
    // "screenCrop" of a rectangle of pixels on an output of width x height.
    static void screenCrop(const rt::Dynamic& rect, double width, double height, float out[4]);

    // ---- specular packing (AreaRendererSpecular.cpp) ----
    // Packs the specular image's luminance times scale into the normal map's fourth channel,
    // filtered linearly over the normal map's texels: once per normal map, and recorded only
    // once it is packed (both images loaded, the normal map with a fourth channel, a GPU
    // for a render target).
    static void packSpecular(const rt::Ref<platform::Image>& normal, const rt::Ref<platform::Image>& specular,
                             double scale);
    static rt::Dynamic setPremultiply(const rt::Dynamic& image);

    // ---- edge lines and the physics-shape view (AreaRendererLines.cpp) ----
    // Darkens the begun target along creases, silhouettes and depth steps of the G-buffer;
    // width and height are the pixels the "lines" setting's width refers to.
    static void drawLines(platform::graphics4::Graphics* g, platform::Image* normal, int32_t width, int32_t height,
                          quonda::renderer::Camera* camera, double mul, double pow, double fade, double depth);
    // The gains of the lines: normal edges, their exponent, the fade with depth, depth edges.
    struct LineGains {
        double mul, pow, fade, depth;
    };
    // drawLines on the pixels with geometry only, the begun target drawing with the scene
    // depth: a depth test before the program leaves out the others.
    static void drawLinesOverGeometry(platform::graphics4::Graphics* g, platform::Image* normal, int32_t width,
                                      int32_t height, quonda::renderer::Camera* camera, const LineGains& gains);
    // A new model of the primitive mesh matching a box, cylinder or sphere, scaled to it;
    // null for the other shapes.
    static rt::Ref<quonda::voxels::world::Model> geomToRenderable(physics::Geometry* geom);

    // ---- item and player icons (AreaRendererIcons.cpp) ----
    // Draws the models (and particle systems) lit by one point light, outlined, into the
    // target image through a double-size pair of targets. Null colours and positions take
    // their defaults: light (10, 10, 10), no ambient, transparent, the camera's place.
    static void renderIcon(platform::Image* target, quonda::renderer::Camera* camera, rt::ArrayObj* models,
                           rt::ArrayObj* particles, quonda::renderer::Color* lightColor,
                           quonda::renderer::Color* ambient, quonda::renderer::Color* background,
                           quonda::renderer::Point* lightPos);
    // The cached colour and normal targets of a size (null, with a console line, past the
    // largest render target).
    static rt::Ref<quonda::common::Pair> getIconTexture(int32_t width, int32_t height);
    // Unloads every cached icon target; the next icon makes new ones.
    static void clearIconTextures();

    // ---- water passes (AreaRendererWater.cpp) ----
    // The water of this frame over the begun G-buffer graphics g; returns the G-buffer
    // begun again with its targets.
    rt::Ref<platform::graphics4::Graphics> renderWater(platform::graphics4::Graphics* g,
                                                       quonda::renderer::Camera* camera);
    // Marks the pixels the surfaces (drawn again) can change in the water mark and gives it
    // to the colour target as its depth; cur goes from the begun graphics to the mark begun.
    // sceneHides: of the pixels the surfaces flagged, only those under water and those whose
    // surface lies in front of the scene are marked (no model that blocks water is in view,
    // which could put the others under water). Returns the number of marked pixels, or -1
    // when the device cannot tell.
    int64_t markWater(rt::Ref<platform::graphics4::Graphics>& cur, DeferredRenderer& d,
                      quonda::renderer::Camera* camera, const std::vector<rt::Dynamic>& surfaces, bool sceneHides);
    // Sums the water-blocking models' depth spans and face counts into the begun block
    // targets (animated: 0 static, 1 skinned), then empties the list.
    void renderWaterBlock(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera, rt::ArrayObj* models,
                          int32_t animated);

    // The lighting composition added onto the begun texture target (the frame's lighting);
    // waterDrawn: the water passes ran this frame, so pixels may be seen through water.
    // marked: the composition's marks are written in the target's depth in a frame without
    // water too, so that the pixels with nothing drawn are left out by the depth test of
    // the composition and of the sun (which then lights with SunPixels::MarkedDry).
    // sunShadows: a shadow map with which the marked pass of the pixels seen through air
    // adds the shadowed sun too, and so does the pass of those seen through water, when the
    // area's atmosphere is its own; openSun: without a shadow map, those passes add the sun
    // tested against the height map (the sun is up); returns whether they added the sun
    // (it is then lit).
    bool composeLight(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera, const rt::Dynamic& atmosphere,
                      quonda::renderer::Mat4* screenToWorld, bool waterDrawn, bool marked = false,
                      const rt::Dynamic& sunShadows = rt::Dynamic(), bool openSun = false);

private:
    // The steps of render, in their order (AreaRendererFrame.cpp).
    struct Frame;
    void takeOutput(Frame& f);
    void renderShadows(Frame& f);
    void sizeTargets(Frame& f);
    void renderGBuffer(Frame& f);
    void renderEdgeLines(Frame& f);
    void renderLightGrid(Frame& f);
    void renderSkyAndTransparent(Frame& f);
    void renderLighting(Frame& f);
    void finishOnOutput(Frame& f);
    void antiAliasOnOutput(Frame& f);

    void gatherShapes(quonda::renderer::Camera* camera, double cutoffSq);
    void renderOverlays(quonda::renderer::Camera* camera, double cutoff);
    void gatherWater();
    void gatherParticles(quonda::renderer::Camera* camera, platform::graphics4::Graphics* g, double cutoffSq);
    void gatherModels(rt::ArrayObj* list, bool selected, quonda::renderer::Camera* camera, double cutoffSq);
    rt::Ref<platform::graphics4::Graphics> clearWaterOnce(platform::graphics4::Graphics* g);
    // The steps of renderWater, in their order (AreaRendererWater.cpp).
    struct WaterFrame;
    void drawWaterSurfaces(WaterFrame& w);
    void gatherWaterBlockers(WaterFrame& w);
    // False when nothing under water shows: the rest is skipHiddenWater.
    bool markWaterSurfaces(WaterFrame& w);
    void correctFlagsByBlockers(WaterFrame& w);
    void drawWaterColour(WaterFrame& w);
    void passWaterNormals(WaterFrame& w);
    // The rest of a frame's water passes when no surface shows; returns the G-buffer begun.
    rt::Ref<platform::graphics4::Graphics> skipHiddenWater(platform::graphics4::Graphics* g, DeferredRenderer& d);
    // The lines' uniforms on the bound program s.
    static void bindLines(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* s,
                          platform::Image* normal, int32_t width, int32_t height, quonda::renderer::Camera* camera,
                          const LineGains& gains);
};

}  // namespace render
