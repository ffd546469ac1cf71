#pragma once

#include <cstdint>

#include "quonda/common/Bounds3D.h"
#include "render/Overlay.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class Float32Array;
}
namespace quonda::renderer {
class Mat4base;
class Point;
class QuadRenderable;
}  // namespace quonda::renderer

namespace render {

// The crack overlay of one cell while it is being broken. Progress (`frame`) is counted in
// update ticks: mining raises it through setFrame, and every tick in which nothing did takes
// the tick's amount away again, so an abandoned crack heals and then leaves its area. The
// overlay keeps its area as a plain value and calls the area's removeBreak by name: the
// renderer sits below the world.
class BreakBrick : public Overlay {
    RT_CLASS(BreakBrick)
public:
    int32_t tile_x = 0, tile_y = 0, tile_z = 0;
    rt::Dynamic color;  // the colour matrix of the crack animation's colour transform
    rt::Dynamic area;
    double frame = 0;
    rt::Dynamic tile;       // the crack picture (a tile's base layer)
    rt::Dynamic animation;  // the crack animation; its `cdf` gives the break's length
    double deltaFrame = 0;
    int32_t flags = 0;  // the ground part being broken; 0 the block itself
    double dist = 0.125;
    bool advanced = false;
    int32_t current = 0;

    // The scratch box that getBounds refills (shared by every overlay).
    static rt::Ref<quonda::common::Bounds3D_Float>& bounds;
    // That box, made again when a script has cleared it.
    static quonda::common::Bounds3D_Float& sharedBounds();

    BreakBrick(int32_t x = 0, int32_t y = 0, int32_t z = 0, rt::Dynamic area = {}, rt::Dynamic tile = {},
               rt::Dynamic animation = {}, double fps = 10);

    // Stores the progress; false (the break is over) when it is unchanged, negative or at the
    // break's length. An accepted value marks the overlay advanced for this tick. NaN is
    // refused without being stored, so it cannot stick and make every later value "new".
    bool setFrame(double value);
    bool incFrame(double amount);
    // The progress at which the animation ends; 1 without an animation or frame times.
    double getMaxFrame() const;
    double getAnimFrame() const { return frame; }
    int32_t getFramesPerSecond() const;
    // The "update" listener: an idle tick heals the crack by the tick's amount and removes
    // the overlay from its area once that is refused. A tick amount of 0 or less (or NaN)
    // heals nothing, so a paused game keeps its cracks.
    void advanceFrame(const rt::Dynamic& event);
    // Stops listening to "update".
    void destroy();
    quonda::common::Bounds3D_Float* getBounds() override;
    // Draws the crack over what is being broken in the cell: the block (cube or ramp), or
    // the ladders, cable or belt of the cell's ground word. Nothing (one warning) when the
    // crack picture cannot be found, nothing when the area or its ground pieces are missing.
    void render(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                quonda::renderer::Camera* camera) override;

    // Block-shape meshes: one textured quad per present face of a shape of the mesher's
    // shape table, centred on the origin, in the static object vertex format. The four
    // shapes below are made on first request and shared for the whole run.
    static rt::Ref<quonda::renderer::QuadRenderable>& cube;
    static rt::Ref<quonda::renderer::QuadRenderable>& _ramp;
    static rt::Ref<quonda::renderer::QuadRenderable>& ramp_inner;
    static rt::Ref<quonda::renderer::QuadRenderable>& ramp_outer;

    // Shapes 0 to 127, room for 0 to 6 quads; faces past the room are left out.
    static rt::Ref<quonda::renderer::QuadRenderable> makeCube(int32_t shape, int32_t quads);
    static rt::Ref<quonda::renderer::QuadRenderable> getCube();
    static rt::Ref<quonda::renderer::QuadRenderable> getRamp();
    static rt::Ref<quonda::renderer::QuadRenderable> getRampInner();
    static rt::Ref<quonda::renderer::QuadRenderable> getRampOuter();
    // Writes quad `quad` (position, outward normal, texture) of an 8-float vertex array;
    // a quad that does not fit the array is not written.
    static void setQuad(rt::Float32Array* vertices, int32_t quad, const quonda::renderer::Point* p0,
                        const quonda::renderer::Point* p1, const quonda::renderer::Point* p2,
                        const quonda::renderer::Point* p3, int32_t face, double uHalf = 0.5, double vHalf = 0.5,
                        double uCentre = 0.5, double vCentre = 0.5);
    // Writes face `face` of a shape from its four corner bytes of the shape table; odd faces
    // take the middle corners swapped so every face winds outward.
    static void setShapeFace(rt::Float32Array* vertices, int32_t quad, const uint8_t* corners, int32_t face,
                             double uHalf = 0.5, double vHalf = 0.5, double uCentre = 0.5, double vCentre = 0.5);
    static rt::Ref<quonda::renderer::Point> unpackVertex(int32_t corner);
    static rt::Ref<quonda::renderer::Point> computeNormal(const quonda::renderer::Point* a,
                                                          const quonda::renderer::Point* b,
                                                          const quonda::renderer::Point* c);
    // Shears a box matrix so the box follows the sloped floor of a ramp cell.
    static void rampSkew(int32_t ramp, quonda::renderer::Mat4base* m);
    static int32_t getRampBottom(int32_t ramp) { return (ramp & 2) ? 0 : ramp; }

private:
    // The animation's cumulative frame end times, or null.
    rt::Dynamic cdf() const;
    bool warned_ = false;
};

}  // namespace render
