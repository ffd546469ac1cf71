/*
 * Supplies the world and the per-test state that lighting tests draw with. LitArea answers the
 * renderer's queries from plain fields a test assigns, some through virtual getters and some
 * through a free-form info record looked up by name. LightingTest builds a fresh area for each
 * test, and its helpers put lights, light-stopping cells and cameras in place. The lighting
 * classes keep meshes, shaders and counters in statics, so the fixture clears these before and
 * after each test. LightingGlTest has another base class and borrows only the public static
 * helpers.
 */
#pragma once

// The lighting classes over the recording fake: an area of chunks with the members the
// lighting reads by name, lights placed in it, and materials that block light.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics/Geometry.h"
#include "physics/Register.h"
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "render/Frustum.h"
#include "render/IndirectRenderer.h"
#include "render/LightManager.h"
#include "render/PointLight.h"
#include "render/RenderFixture.h"
#include "render/RenderTargetFlip.h"
#include "render/RenderedArea.h"
#include "render/Sphere.h"
#include "render/SpotLight.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace render::testing {

// What the lighting asks of an area, over a grid of chunks.
class LitArea : public quonda::voxels::world::GridChunkList, public RenderedArea {
    RT_CLASS(LitArea)
public:
    // Both lists start as empty arrays, not null, so an area without lights can be asked for them
    // straight away.
    rt::Ref<rt::ArrayObj> point_lights = rt::makeArray(), spot_lights = rt::makeArray();
    rt::Dynamic geom, atmosphere, info;
    rt::Ref<quonda::renderer::Color> waterColor = rt::make<quonda::renderer::Color>(0.2, 0.4, 0.6, 0.5);
    // Null until a test assigns them, and renderedMap passes that null on:
    // SunWithShadowMapsDarkensWhatTheMapsOcclude leaves out the height map this way so that the
    // shadow maps alone decide.
    rt::Ref<platform::Image> mask, heightmap, waterHeightmap;

    LitArea(int32_t x, int32_t y, int32_t z) : GridChunkList(x, y, z) {}
    // An area may hand out a height map of its own making, which nothing else holds.
    bool freshHeightmap = false;
    rt::Ref<platform::Image> renderedMap(Maps which) override {
        switch (which) {
        case Maps::Mask: return mask;
        // With freshHeightmap set, each call creates another 2 x 2 image whose only owner is the
        // returned reference. A caller that keeps just the raw pointer loses the image once that
        // reference ends.
        case Maps::Heights: return freshHeightmap ? platform::Image::create(2, 2) : heightmap;
        case Maps::WaterHeights: return waterHeightmap;
        }
        return nullptr;
    }

    // The test's info is any record: its image names are read by name.
    rt::Dynamic renderedAtmosphere() override { return atmosphere; }
    double renderedFog() override { return 0; }
    double renderedShadowZ() override { return rt::toNumber(rt::readMember(info, "shadow_z", false)); }
    // Null here and in the getters below means the area has none of that thing. Raw pointers that
    // are not null are borrowed: the area, or the info record, remains the owner.
    rt::ArrayObj* renderedMasks() override { return nullptr; }
    rt::ArrayObj* renderedOverlays() override { return nullptr; }
    rt::ArrayObj* renderedParticles() override { return nullptr; }
    rt::ArrayObj* renderedModels() override { return nullptr; }
    rt::ArrayObj* renderedTransparent() override { return nullptr; }
    rt::ArrayObj* renderedSelected() override { return nullptr; }
    rt::ArrayObj* renderedWaterBlock() override { return nullptr; }
    rt::ArrayObj* renderedPointLights() override { return point_lights.get(); }
    rt::ArrayObj* renderedSpotLights() override { return spot_lights.get(); }
    quonda::renderer::Color* renderedWaterColor() override { return waterColor.get(); }
    quonda::renderer::Point* renderedWaveSpeed() override { return nullptr; }
    quonda::renderer::Point* renderedWaveScale() override { return nullptr; }
    rt::Dynamic renderedWaves() override { return rt::readMember(info, "waves", false); }
    rt::Dynamic renderedDust() override { return rt::readMember(info, "dust", false); }
    rt::Dynamic renderedBubbles() override { return rt::readMember(info, "bubbles", false); }
    double renderedBubbleSize() override { return rt::toNumber(rt::readMember(info, "bubble_size", false)); }
    double renderedBubbleStrength() override { return rt::toNumber(rt::readMember(info, "bubble_strength", false)); }
    quonda::renderer::Color* renderedWaterSurface() override {
        return rt::readMember(info, "waterSurface", false).as<quonda::renderer::Color>();
    }
    // Minus infinity lies below every height, so no point counts as under water by this answer,
    // whatever waterHeightmap holds.
    double renderedWaterHeight(double, double) override { return -INFINITY; }
    quonda::common::Bounds3D_Int* renderedBounds() override { return bounds.get(); }
    rt::MapObj* renderedUnsavedChunks() override { return nullptr; }
    quonda::common::Bounds3D_Int* renderedUnsavedBounds() override { return nullptr; }
    int64_t renderedGroundCount() override { return 0; }
    bool renderedGroundMipmaps() override { return false; }
    rt::ArrayObj* renderedGroundImages(GroundImages) override { return nullptr; }
    physics::World* renderedPhysics() override { return nullptr; }
    physics::Geometry* renderedGeometry() override { return geom.as<physics::Geometry>(); }
    // The bool is ignored, and any value other than Point yields the spot lights.
    rt::ArrayObj* renderedLights(Lights which, bool) override {
        return which == Lights::Point ? point_lights.get() : spot_lights.get();
    }

    // Sets the material of one cell, making its chunk when needed.
    void setCell(int32_t x, int32_t y, int32_t z, int32_t material) {
        using quonda::voxels::world::Chunk;
        // The shift picks the chunk and the mask the cell inside it: x = 37 gives chunk 2 (37 >>
        // 4) and cell 5 (37 & 15).
        Chunk* c = getChunk(x >> 4, y >> 4, z >> 4);
        if (!c) {
            auto made = rt::make<Chunk>(rt::Dynamic(this), x >> 4, y >> 4, z >> 4);
            // The local reference ends with this block, so the write below relies on the area
            // holding the chunk from here on.
            setChunk(made.get());
            c = made.get();
        }
        // Cells are 16 bits wide, so a larger number keeps only its low bits: 65537 would be
        // stored as 1.
        c->data()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))] = uint16_t(material);
    }
};
// Only the members listed here are registered for lookup by name. The three images are not among
// them and are reached through renderedMap.
inline void LitArea::reflect(rt::ClassBuilder<LitArea>& c) {
    c.name("render.testing.LitArea")
        .parent<quonda::voxels::world::GridChunkList>()
        .noCtor()
        .field("point_lights", &LitArea::point_lights)
        .field("spot_lights", &LitArea::spot_lights)
        .field("geom", &LitArea::geom)
        .field("atmosphere", &LitArea::atmosphere)
        .field("info", &LitArea::info)
        .field("waterColor", &LitArea::waterColor);
}

class LightingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        physics::registerClasses();
        rt::registerClass<LitArea>();
        // Clears what an earlier test in the same process may have left, including one from a
        // suite that does not use this fixture.
        resetLighting();
        // Counted in chunks of 16 cells a side, so cells run from 0 to 63 in x and y and from 0 to
        // 31 in z.
        area = rt::make<LitArea>(4, 4, 2);
    }
    void TearDown() override {
        RenderTargetFlip::pin(-1);
        // Runs before the base teardown, so the meshes release their buffers while what RenderTest
        // set up still stands.
        resetLighting();
        area = nullptr;
        RenderTest::TearDown();
    }
    static void resetLighting() { resetLightingStatics(); }

public:
    // Public so that LightingGlTest can call it from its own TearDown. Each mesh is checked first,
    // because a test that never drew it leaves it null.
    static void resetLightingStatics() {
        // Meshes made by a test give their GPU buffers back before they go.
        if (LightManager::light_points) LightManager::light_points->dispose();
        if (LightManager::sphere) LightManager::sphere->dispose();
        if (LightManager::frustum) LightManager::frustum->dispose();
        if (Atmosphere::skybox) Atmosphere::skybox->dispose();
        LightManager::fade_ct = LightManager::dust_ct = 0;
        // These two are plain counts, unlike pointLights and spotLights below, which are
        // references; the names differ only in spelling style.
        LightManager::point_lights = LightManager::spot_lights = 0;
        LightManager::light_points = nullptr;
        LightManager::pointLights = LightManager::spotLights = LightManager::pointLightDust = nullptr;
        LightManager::directionalLight = LightManager::directionalLightNoShadow = nullptr;
        LightManager::pointLightsMarked = LightManager::directionalLightNoShadowMarked = nullptr;
        LightManager::directionalLightDry = LightManager::directionalLightAir = LightManager::directionalLightWet =
            nullptr;
        LightManager::sphere = nullptr;
        LightManager::frustum = nullptr;
        IndirectRenderer::light = IndirectRenderer::blur = IndirectRenderer::skylight = nullptr;
        IndirectRenderer::finish_light = nullptr;
        Atmosphere::atmosphereShader = Atmosphere::skyboxShader = Atmosphere::sunShader = nullptr;
        Atmosphere::moonShader = nullptr;
        Atmosphere::scatterMap = nullptr;
        Atmosphere::skybox = nullptr;
    }

protected:
    // A material that stops light, registered for this test.
    static int32_t blockingMaterial() {
        auto m = quonda::voxels::world::Material::createSolid(0);
        // Adds the bit to whatever flags createSolid set, and does so before the material is
        // registered.
        m->flags |= 0x800;
        return quonda::voxels::world::Materials::get_materials()->addMaterial(m.get());
    }
    rt::Ref<PointLight> pointLight(double x, double y, double z, double r = 1, double g = 1, double b = 1) {
        // The colour's fourth component is the light's intensity, fixed at 1 here. A test that
        // needs another builds its own PointLight, as the floor test does with 40.
        auto l = rt::make<PointLight>(x, y, z, rt::make<quonda::renderer::Color>(r, g, b, 1));
        l->addToArea(rt::Dynamic(area));
        return l;
    }
    rt::Ref<SpotLight> spotLight(double x, double y, double z, double dx, double dy, double dz) {
        auto l = rt::make<SpotLight>();
        l->spread = 0.5;  // a cone of some width: a spread of 0 lights nothing
        l->x = x;
        l->y = y;
        l->z = z;
        // The direction is passed on unnormalised, so a test that depends on unit length must
        // supply it.
        l->direction->set(dx, dy, dz, 1);
        // Added last, so the area receives a light whose position, spread and direction are
        // already set.
        l->addToArea(rt::Dynamic(area));
        return l;
    }

public:
    // A camera at (x, y, z) looking at (tx, ty, tz), 90 degrees wide, square.
    static rt::Ref<quonda::renderer::Camera> cameraAt(double x, double y, double z, double tx, double ty, double tz) {
        auto c = rt::make<quonda::renderer::Camera>();
        // At 90 degrees the view is twice as wide as its distance: from 6 above a floor it spans
        // 12 units.
        c->set_fov(90);
        c->set_aspect(1);
        c->lookTo(x, y, z, tx, ty, tz);
        // Comes last so the view is worked out from the final angle, aspect and position; a later
        // change needs another call.
        c->updateView();
        return c;
    }

protected:
    // Draw calls recorded from index `from` on.
    static int draws(size_t from) { return int(callsFrom(from, {"draw "}).size()); }

    rt::Ref<LitArea> area;
};

}  // namespace render::testing
