#pragma once

#include "runtime/Dynamic.h"

#include <cstdint>

namespace rt {
class ArrayObj;
class MapObj;
}  // namespace rt
namespace platform {
class Image;
}
namespace physics {
class Geometry;
class World;
}  // namespace physics
namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Int = Bounds3D<int32_t>;
}
namespace quonda::renderer {
class Color;
class Point;
}  // namespace quonda::renderer

namespace render {

// What a view reads of the area it draws: its sky, its lists of things to draw and its water
// look. The area (world, above this layer) implements it. Each answer defaults to that of an
// empty area (nothing, nulls and zeros), which is also what a view of anything else reads: no
// area, or an object that is not one.
class RenderedArea {
public:
    virtual ~RenderedArea() = default;

    // The sky, or null without one.
    virtual rt::Dynamic renderedAtmosphere();
    virtual double renderedFog();
    // The camera height from which the sun casts shadows.
    virtual double renderedShadowZ();
    virtual rt::ArrayObj* renderedMasks();
    virtual rt::ArrayObj* renderedOverlays();
    virtual rt::ArrayObj* renderedParticles();
    virtual rt::ArrayObj* renderedModels();
    virtual rt::ArrayObj* renderedTransparent();
    virtual rt::ArrayObj* renderedSelected();
    virtual rt::ArrayObj* renderedWaterBlock();
    virtual rt::ArrayObj* renderedPointLights();
    virtual rt::ArrayObj* renderedSpotLights();
    virtual quonda::renderer::Color* renderedWaterColor();
    virtual quonda::renderer::Point* renderedWaveSpeed();
    virtual quonda::renderer::Point* renderedWaveScale();
    // The names of the wave and dust images, null when the area has none.
    virtual rt::Dynamic renderedWaves();
    virtual rt::Dynamic renderedDust();
    virtual rt::Dynamic renderedBubbles();
    virtual double renderedBubbleSize();
    virtual double renderedBubbleStrength();
    virtual quonda::renderer::Color* renderedWaterSurface();
    // The water height under (x, y); minus infinity for an area that keeps none.
    virtual double renderedWaterHeight(double x, double y);

    // The grid of chunks, and the chunks kept outside it with the box they span.
    virtual quonda::common::Bounds3D_Int* renderedBounds();
    virtual rt::MapObj* renderedUnsavedChunks();
    virtual quonda::common::Bounds3D_Int* renderedUnsavedBounds();

    // The ground's images: the counter that animates them, whether they are mipmapped, and
    // each array (null when the area has no ground definition).
    enum class GroundImages { Textures, Emissions, Normals };
    virtual int64_t renderedGroundCount();
    virtual bool renderedGroundMipmaps();
    virtual rt::ArrayObj* renderedGroundImages(GroundImages which);

    // The lighting's images: the light mask and the land and water height maps the area
    // keeps up to date on request (null when it keeps none). Held: an area may hand out a
    // map nothing else holds.
    enum class Maps { Mask, Heights, WaterHeights };
    virtual rt::Ref<platform::Image> renderedMap(Maps which);

    // The physics world and the ground's light geometry.
    virtual physics::World* renderedPhysics();
    virtual physics::Geometry* renderedGeometry();

    // The point or spot lights' list, made first when `make` and the area has none yet.
    enum class Lights { Point, Spot };
    virtual rt::ArrayObj* renderedLights(Lights which, bool make);

    // What a crack reads of the cell it covers: the cell's material index and ground word,
    // which horizontal neighbours a cable there joins (GroundRenderer's bits: 1 -x, 2 +x,
    // 4 -y, 8 +y), where a ramp code stands among the ramp shapes (-1 for none), the sizes
    // of the area's ground pieces (none without a ground set) and the glow of its cracks.
    virtual int32_t renderedIndex(int32_t x, int32_t y, int32_t z);
    virtual int32_t renderedGround(int32_t x, int32_t y, int32_t z);
    virtual int32_t renderedCableNeighbors(int32_t x, int32_t y, int32_t z, int32_t mask);
    virtual int32_t renderedRampShape(int32_t code);
    struct GroundSizes {
        bool present = false;
        double ladderThickness = 0, cableWidth = 0, cableHeight = 0, beltDepth = 0, beltOffset = 0;
    };
    virtual GroundSizes renderedGroundSizes();
    virtual quonda::renderer::Color* renderedBreakEmit();
    // A crack that played to its end leaves the area.
    virtual void renderedRemoveBreak(const rt::Dynamic& crack);

    // The area a value holds, or the empty one.
    static RenderedArea& of(const rt::Dynamic& value);
};

}  // namespace render
