/*
 * Gives the answers of an area with nothing in it, and finds the area behind a script value. An
 * area overrides the answers it has, while of() falls back to one plain RenderedArea, so callers
 * get an object to ask in either case and test its answers, not the area, for null.
 */
#include "render/RenderedArea.h"

#include <cmath>

#include "platform/Image.h"
#include "runtime/RefObj.h"

namespace render {

rt::Dynamic RenderedArea::renderedAtmosphere() {
    return rt::Dynamic();
}

double RenderedArea::renderedFog() {
    return 0;
}

double RenderedArea::renderedShadowZ() {
    return 0;
}

rt::ArrayObj* RenderedArea::renderedMasks() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedOverlays() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedParticles() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedModels() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedTransparent() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedSelected() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedWaterBlock() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedPointLights() {
    return nullptr;
}

rt::ArrayObj* RenderedArea::renderedSpotLights() {
    return nullptr;
}

quonda::renderer::Color* RenderedArea::renderedWaterColor() {
    return nullptr;
}

quonda::renderer::Point* RenderedArea::renderedWaveSpeed() {
    return nullptr;
}

quonda::renderer::Point* RenderedArea::renderedWaveScale() {
    return nullptr;
}

rt::Dynamic RenderedArea::renderedWaves() {
    return rt::Dynamic();
}

rt::Dynamic RenderedArea::renderedDust() {
    return rt::Dynamic();
}

rt::Dynamic RenderedArea::renderedBubbles() {
    return rt::Dynamic();
}

double RenderedArea::renderedBubbleSize() {
    return 0;
}

double RenderedArea::renderedBubbleStrength() {
    return 0;
}

quonda::renderer::Color* RenderedArea::renderedWaterSurface() {
    return nullptr;
}

// Minus infinity puts any finite height above the water: a point at z = -1000 is still dry, where
// an answer of 0 would put it below the surface.
double RenderedArea::renderedWaterHeight(double, double) {
    return -INFINITY;
}

quonda::common::Bounds3D_Int* RenderedArea::renderedBounds() {
    return nullptr;
}

rt::MapObj* RenderedArea::renderedUnsavedChunks() {
    return nullptr;
}

quonda::common::Bounds3D_Int* RenderedArea::renderedUnsavedBounds() {
    return nullptr;
}

int64_t RenderedArea::renderedGroundCount() {
    return 0;
}

bool RenderedArea::renderedGroundMipmaps() {
    return false;
}

rt::ArrayObj* RenderedArea::renderedGroundImages(GroundImages) {
    return nullptr;
}

rt::Ref<platform::Image> RenderedArea::renderedMap(Maps) {
    return nullptr;
}

physics::World* RenderedArea::renderedPhysics() {
    return nullptr;
}

physics::Geometry* RenderedArea::renderedGeometry() {
    return nullptr;
}

// `make` has no effect here: this class has no field to keep a list in, so null comes back even
// when one is asked for.
rt::ArrayObj* RenderedArea::renderedLights(Lights, bool) {
    return nullptr;
}

int32_t RenderedArea::renderedIndex(int32_t, int32_t, int32_t) {
    return 0;
}

int32_t RenderedArea::renderedGround(int32_t, int32_t, int32_t) {
    return 0;
}

int32_t RenderedArea::renderedCableNeighbors(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

// Not 0 like its neighbours, since 0 would be the place of the first ramp shape.
int32_t RenderedArea::renderedRampShape(int32_t) {
    return -1;
}

// The member defaults apply: `present` is false and the sizes are 0, so `present` tells a missing
// ground set from real sizes.
RenderedArea::GroundSizes RenderedArea::renderedGroundSizes() {
    return {};
}

quonda::renderer::Color* RenderedArea::renderedBreakEmit() {
    return nullptr;
}

void RenderedArea::renderedRemoveBreak(const rt::Dynamic&) {}

// The reference borrows the object in `value` and does not keep it alive.
RenderedArea& RenderedArea::of(const rt::Dynamic& value) {
    // One object serves every miss; it has no fields, so its callers share no state through it.
    static RenderedArea none;
    rt::RefObj* o = value.asObject();
    // RenderedArea does not derive from RefObj, so this casts across an object that inherits both,
    // and gives null for one that is no area.
    RenderedArea* area = o ? dynamic_cast<RenderedArea*>(o) : nullptr;
    return area ? *area : none;
}

}  // namespace render
