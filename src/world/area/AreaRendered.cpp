// Area: what its views draw (render::RenderedArea), read from its fields and its definition.

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "runtime/ArrayObj.h"
#include "runtime/IntMap.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/ground/Generate.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/WorldGeometry.h"
#include "world/info/AreaInfo.h"
#include "world/info/GroundInfo.h"

namespace world {

rt::Dynamic Area::renderedAtmosphere() {
    return atmosphere;
}

double Area::renderedFog() {
    return fog;
}

// Without a definition the height is 0, so a caller can't tell a missing definition from one that
// sets 0.
double Area::renderedShadowZ() {
    return info ? info->shadow_z : 0;
}

// The list is lent, not handed over: the plain pointer holds no count, and it is null while the
// field is unset.
rt::ArrayObj* Area::renderedMasks() {
    return masks.get();
}

rt::ArrayObj* Area::renderedOverlays() {
    return overlays.get();
}

// Fetch this again after each update(): that call puts another list in the field, moves the
// systems that go on into it, and may empty the old list and use it again later.
rt::ArrayObj* Area::renderedParticles() {
    return particles.get();
}

rt::ArrayObj* Area::renderedModels() {
    return models.get();
}

rt::ArrayObj* Area::renderedTransparent() {
    return transparent.get();
}

rt::ArrayObj* Area::renderedSelected() {
    return selected.get();
}

rt::ArrayObj* Area::renderedWaterBlock() {
    return water_block.get();
}

rt::ArrayObj* Area::renderedPointLights() {
    return point_lights.get();
}

rt::ArrayObj* Area::renderedSpotLights() {
    return spot_lights.get();
}

quonda::renderer::Color* Area::renderedWaterColor() {
    return waterColor.get();
}

quonda::renderer::Point* Area::renderedWaveSpeed() {
    return waveSpeed.get();
}

quonda::renderer::Point* Area::renderedWaveScale() {
    return waveScale.get();
}

// The definition's value is wrapped, and a missing definition gives a null value, so callers must
// test for null before reading from it.
rt::Dynamic Area::renderedWaves() {
    return info ? rt::Dynamic(info->waves) : rt::Dynamic();
}

rt::Dynamic Area::renderedDust() {
    return info ? rt::Dynamic(info->dust) : rt::Dynamic();
}

rt::Dynamic Area::renderedBubbles() {
    return info ? rt::Dynamic(info->bubbles) : rt::Dynamic();
}

double Area::renderedBubbleSize() {
    return info ? info->bubble_size : 0;
}

double Area::renderedBubbleStrength() {
    return info ? info->bubble_strength : 0;
}

quonda::renderer::Color* Area::renderedWaterSurface() {
    return info ? info->waterSurface.get() : nullptr;
}

double Area::renderedWaterHeight(double x, double y) {
    return getHeightmap_(_water_heightmap, x, y);
}

quonda::common::Bounds3D_Int* Area::renderedBounds() {
    return bounds.get();
}

rt::MapObj* Area::renderedUnsavedChunks() {
    return unsaved_chunks.get();
}

quonda::common::Bounds3D_Int* Area::renderedUnsavedBounds() {
    return unsaved_bounds.get();
}

// The count moves in whole frames: update() adds fps * a / 60 to a fraction and carries the whole
// part over. With fps 30 and a = 1 that is 0.5 an update, so the count rises by one every second
// update. The sum wraps at 32 bits, so a negative count is possible.
int64_t Area::renderedGroundCount() {
    return groundCt;
}

// A missing area definition and a missing ground definition both answer false.
bool Area::renderedGroundMipmaps() {
    GroundInfo* ground = info ? info->groundInfo.get() : nullptr;
    return ground && ground->mipmapTextures;
}

rt::ArrayObj* Area::renderedGroundImages(GroundImages which) {
    GroundInfo* ground = info ? info->groundInfo.get() : nullptr;
    if (!ground) return nullptr;
    switch (which) {
    case GroundImages::Textures: return ground->textures.get();
    case GroundImages::Emissions: return ground->emissions.get();
    case GroundImages::Normals: return ground->normals.get();
    }
    // Reached only by a value that is none of the cases above.
    return nullptr;
}

// Unlike the lists, the image comes back with a count of its own, so it lasts as long as the
// caller holds the result.
rt::Ref<platform::Image> Area::renderedMap(Maps which) {
    switch (which) {
    case Maps::Mask: return rt::Ref<platform::Image>(getMask());
    case Maps::Heights: return rt::Ref<platform::Image>(getHeightmap());
    case Maps::WaterHeights: return rt::Ref<platform::Image>(getWaterHeightmap());
    }
    return nullptr;
}

physics::World* Area::renderedPhysics() {
    return world.get();
}

physics::Geometry* Area::renderedGeometry() {
    return geom.get();
}

rt::ArrayObj* Area::renderedLights(Lights which, bool make) {
    // A reference to the field itself, so that a list made below stays in the area; with a copy
    // the new list would be lost to later calls. Without make, an unset list stays null and a mere
    // look creates nothing.
    rt::Ref<rt::ArrayObj>& list = which == Lights::Point ? point_lights : spot_lights;
    if (!list && make) list = rt::makeArray();
    return list.get();
}

int32_t Area::renderedIndex(int32_t x, int32_t y, int32_t z) {
    return getIndex(x, y, z);
}

int32_t Area::renderedGround(int32_t x, int32_t y, int32_t z) {
    return getGround(x, y, z);
}

int32_t Area::renderedCableNeighbors(int32_t x, int32_t y, int32_t z, int32_t mask) {
    return GroundRenderer::getNeighbors(this, x, y, z, mask, true);
}

int32_t Area::renderedRampShape(int32_t code) {
    // The position in this table is the answer, so reordering its entries changes what callers
    // get. Entries that are no number are passed over, the first match wins, and a null table
    // gives -1.
    const rt::ArrayObj* ramps = Generate::RAMPS().get();
    for (int32_t i = 0, n = ramps ? ramps->length() : 0; i < n; ++i)
        if (ramps->get(i).isNumber() && rt::toNumber(ramps->get(i)) == code) return i;
    return -1;
}

Area::GroundSizes Area::renderedGroundSizes() {
    const GroundInfo* ground = info ? info->groundInfo.get() : nullptr;
    if (!ground) return {};
    // The leading true tells real sizes from the empty answer above. The values are matched by
    // position, so their order must follow GroundSizes.
    return {true, ground->ladderThickness, ground->cableWidth, ground->cableHeight, ground->beltDepth,
            ground->beltOffset};
}

quonda::renderer::Color* Area::renderedBreakEmit() {
    return info ? info->break_emit.get() : nullptr;
}

void Area::renderedRemoveBreak(const rt::Dynamic& crack) {
    removeBreak(crack);
}

}  // namespace world
