#pragma once

#include "runtime/Dynamic.h"

#include <cstdint>

namespace rt {
class ArrayObj;
class MapObj;
}  // namespace rt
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

    // The physics world and the ground's light geometry.
    virtual physics::World* renderedPhysics();
    virtual physics::Geometry* renderedGeometry();

    // The area a value holds, or the empty one.
    static RenderedArea& of(const rt::Dynamic& value);
};

}  // namespace render
