/*
 * Gives renderer tests an area they can set up by hand: objects with public fields that a test
 * fills in and the frame then reads. TestArea is the centre. It holds a TestAreaInfo, which holds
 * a TestGround, and its virtual getters pass these values on, with neutral answers when info is
 * null. Other values are found at run time through the names that the reflect functions register.
 * The ground mesh and particle classes record the calls made to them and draw nothing.
 * startAreaViewTest registers the classes and clears renderer statics, so it has to run before a
 * test relies on either.
 */
#pragma once

// The parts of an area the frame renderer reads by name, over a grid of chunks: its models,
// the box the walk may cross empty, its ground images and their animation counter.

#include "physics/World.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Storage.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"

#include <cmath>
#include <vector>
#include "quonda/voxels/animation/AnimationHandler.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "render/AreaRenderer.h"
#include "render/RenderedArea.h"
#include "render/RenderedObject.h"
#include "render/RenderedSelection.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace render::testing {

// Holds the image lists that TestArea::renderedGroundImages chooses between. Nothing here links
// their lengths to TestArea::groundCt, so a test that adds images sets that count itself.
class TestGround : public rt::RefObj {
    RT_CLASS(TestGround)
public:
    rt::Ref<rt::ArrayObj> textures = rt::makeArray(), emissions = rt::makeArray(), normals = rt::makeArray();
    bool mipmapTextures = false;
};
// The strings are the lookup names and are independent of the C++ members: renaming a member does
// not rename its string, and code that looks the field up by name depends on the string.
inline void TestGround::reflect(rt::ClassBuilder<TestGround>& c) {
    c.name("render.testing.TestGround")
        .noCtor()
        .field("textures", &TestGround::textures)
        .field("emissions", &TestGround::emissions)
        .field("normals", &TestGround::normals)
        .field("mipmapTextures", &TestGround::mipmapTextures);
}

class TestAreaInfo : public rt::RefObj {
    RT_CLASS(TestAreaInfo)
public:
    // Made anew for each info, so two areas do not share images. It may be set to null:
    // TestArea::ground() then returns null, the image lists come back null and mipmaps read as
    // false.
    rt::Ref<TestGround> groundInfo = rt::make<TestGround>();
    // Read through renderedShadowZ, which answers 0 rather than -1000 when the area has no info at
    // all.
    double shadow_z = -1000;
    // The water look: image names, the surface colour and the bubbles.
    rt::Dynamic waves, bubbles;
    // Separate from TestArea::waterColor: this one is returned by renderedWaterSurface, the other
    // by renderedWaterColor, so changing one leaves the other as it was.
    rt::Ref<quonda::renderer::Color> waterSurface = rt::make<quonda::renderer::Color>(0.1, 0.3, 0.5, 0.25);
    double bubble_size = 2, bubble_strength = 0.5;
};
inline void TestAreaInfo::reflect(rt::ClassBuilder<TestAreaInfo>& c) {
    c.name("render.testing.TestAreaInfo")
        .noCtor()
        .field("groundInfo", &TestAreaInfo::groundInfo)
        .field("shadow_z", &TestAreaInfo::shadow_z)
        .field("waves", &TestAreaInfo::waves)
        .field("bubbles", &TestAreaInfo::bubbles)
        .field("waterSurface", &TestAreaInfo::waterSurface)
        .field("bubble_size", &TestAreaInfo::bubble_size)
        .field("bubble_strength", &TestAreaInfo::bubble_strength);
}

// The chunk grid and the bounds that renderedBounds returns come from GridChunkList; RenderedArea
// is the interface the frame calls. The getters that return raw pointers lend them: the fields
// here keep ownership, so replacing a field can leave a pointer fetched earlier dangling.
class TestArea : public quonda::voxels::world::GridChunkList, public RenderedArea {
    RT_CLASS(TestArea)
public:
    rt::Ref<TestAreaInfo> info = rt::make<TestAreaInfo>();
    rt::Ref<rt::ArrayObj> models = rt::makeArray();
    rt::Ref<quonda::common::Bounds3D_Int> unsaved_bounds = rt::make<quonda::common::Bounds3D_Int>();
    // Set by hand and never derived from the image lists. With two textures added and this left at
    // 0, renderedGroundCount still reports 0.
    int32_t groundCt = 0;
    rt::Ref<rt::IntMap> unsaved_chunks = rt::make<rt::IntMap>();
    // These lists start empty rather than null, so a new area gives the frame lists it can walk
    // with nothing in them.
    rt::Ref<rt::ArrayObj> particles = rt::makeArray(), transparent = rt::makeArray(), selected = rt::makeArray();
    rt::Ref<quonda::renderer::Color> waterColor = rt::make<quonda::renderer::Color>(0.2, 0.4, 0.6, 0.5);
    // Null until a test sets it, for example to a SkyStandIn; renderedAtmosphere passes it on
    // unchanged.
    rt::Dynamic atmosphere;
    double fog = 0;
    rt::Ref<rt::ArrayObj> overlays = rt::makeArray(), masks = rt::makeArray();
    rt::Ref<rt::ArrayObj> water_block = rt::makeArray();
    rt::Ref<quonda::renderer::Point> waveSpeed = rt::make<quonda::renderer::Point>(0.01, 0.02, 0.03, 0.04);
    rt::Ref<quonda::renderer::Point> waveScale = rt::make<quonda::renderer::Point>(0.1, 0.2, 0.3, 0.4);
    rt::Dynamic world;  // the physics world whose shapes the debug view shows
    TestArea(int32_t x, int32_t y, int32_t z) : GridChunkList(x, y, z) {}
    // The walk asks its manager for the list and tells it of drawn chunks.
    rt::Dynamic getList() { return rt::Dynamic(this); }
    // Does nothing, but has to exist and stay registered because the walk reports drawn chunks to
    // its manager by this name.
    void chunkLoaded(const rt::Dynamic&) {}

    rt::Dynamic renderedAtmosphere() override { return atmosphere; }
    double renderedFog() override { return fog; }
    double renderedShadowZ() override { return info ? info->shadow_z : 0; }
    rt::ArrayObj* renderedMasks() override { return masks.get(); }
    rt::ArrayObj* renderedOverlays() override { return overlays.get(); }
    rt::ArrayObj* renderedParticles() override { return particles.get(); }
    rt::ArrayObj* renderedModels() override { return models.get(); }
    rt::ArrayObj* renderedTransparent() override { return transparent.get(); }
    rt::ArrayObj* renderedSelected() override { return selected.get(); }
    rt::ArrayObj* renderedWaterBlock() override { return water_block.get(); }
    // Lights are answered with null, not with an empty list as for particles or models, so the
    // caller has to accept a missing list.
    rt::ArrayObj* renderedPointLights() override { return nullptr; }
    rt::ArrayObj* renderedSpotLights() override { return nullptr; }
    quonda::renderer::Color* renderedWaterColor() override { return waterColor.get(); }
    quonda::renderer::Point* renderedWaveSpeed() override { return waveSpeed.get(); }
    quonda::renderer::Point* renderedWaveScale() override { return waveScale.get(); }
    rt::Dynamic renderedWaves() override { return info ? info->waves : rt::Dynamic(); }
    rt::Dynamic renderedDust() override { return rt::Dynamic(); }
    rt::Dynamic renderedBubbles() override { return info ? info->bubbles : rt::Dynamic(); }
    double renderedBubbleSize() override { return info ? info->bubble_size : 0; }
    double renderedBubbleStrength() override { return info ? info->bubble_strength : 0; }
    quonda::renderer::Color* renderedWaterSurface() override { return info ? info->waterSurface.get() : nullptr; }
    // Every finite height lies above minus infinity, so a comparison with this level finds no
    // point of the area under water, whatever water quads a test adds.
    double renderedWaterHeight(double, double) override { return -INFINITY; }
    quonda::common::Bounds3D_Int* renderedBounds() override { return bounds.get(); }
    rt::MapObj* renderedUnsavedChunks() override { return unsaved_chunks.get(); }
    quonda::common::Bounds3D_Int* renderedUnsavedBounds() override { return unsaved_bounds.get(); }
    int64_t renderedGroundCount() override { return groundCt; }
    // The null check comes first because ground() is null when either info or its groundInfo is
    // missing; such an area reports no mipmaps.
    bool renderedGroundMipmaps() override { return ground() && ground()->mipmapTextures; }
    // Without a ground the answer is null, not an empty list. Textures and Emissions are matched
    // by name and whatever else is asked for gets the normals, so a new GroundImages value would
    // also return normals until it has a branch here.
    rt::ArrayObj* renderedGroundImages(GroundImages which) override {
        if (!ground()) return nullptr;
        if (which == GroundImages::Textures) return ground()->textures.get();
        return which == GroundImages::Emissions ? ground()->emissions.get() : ground()->normals.get();
    }
    physics::World* renderedPhysics() override { return world.as<physics::World>(); }
    physics::Geometry* renderedGeometry() override { return nullptr; }
    // The one place that steps from info to its ground, so callers test a single pointer for both
    // missing cases.
    TestGround* ground() const { return info ? info->groundInfo.get() : nullptr; }
};
// The rendered... overrides are not registered since they are reached by virtual call. getList and
// chunkLoaded are not overrides of that kind, so they need their entries here to be callable by
// name.
inline void TestArea::reflect(rt::ClassBuilder<TestArea>& c) {
    c.name("render.testing.TestArea")
        .parent<quonda::voxels::world::GridChunkList>()
        .noCtor()
        .field("info", &TestArea::info)
        .field("models", &TestArea::models)
        .field("unsaved_bounds", &TestArea::unsaved_bounds)
        .field("groundCt", &TestArea::groundCt)
        .field("unsaved_chunks", &TestArea::unsaved_chunks)
        .field("particles", &TestArea::particles)
        .field("transparent", &TestArea::transparent)
        .field("selected", &TestArea::selected)
        .field("waterColor", &TestArea::waterColor)
        .field("atmosphere", &TestArea::atmosphere)
        .field("fog", &TestArea::fog)
        .field("overlays", &TestArea::overlays)
        .field("masks", &TestArea::masks)
        .field("water_block", &TestArea::water_block)
        .field("waveSpeed", &TestArea::waveSpeed)
        .field("waveScale", &TestArea::waveScale)
        .field("world", &TestArea::world)
        .method("getList", &TestArea::getList)
        .method("chunkLoaded", &TestArea::chunkLoaded);
}

// A player object as the visibility modes see it: its storage.
class TestViewer : public rt::RefObj, public render::RenderedObject {
    RT_CLASS(TestViewer)
public:
    // The same object is reached by the registered name and through renderedStorage, so a change
    // made by one route shows in the other.
    rt::Ref<quonda::common::Storage> storage = rt::make<quonda::common::Storage>();
    quonda::common::Storage* renderedStorage() override { return storage.get(); }
};
inline void TestViewer::reflect(rt::ClassBuilder<TestViewer>& c) {
    c.name("render.testing.TestViewer").noCtor().field("storage", &TestViewer::storage);
}

// A chunk's ground mesh: counts its draws.
class TestGroundMesh : public rt::RefObj {
    RT_CLASS(TestGroundMesh)
public:
    rt::Ref<quonda::voxels::world::Chunk> chunk;
    // Set to false to make canRender refuse. render does not look at it, so a draw made without
    // asking first is still counted.
    bool drawable = true;
    // Starts at 0 and is never reset here; a test that draws several frames compares differences
    // or clears it.
    int32_t draws = 0;
    bool canRender() { return drawable; }
    void render(const rt::Dynamic&) { ++draws; }
    void dispose() {}
};
// drawable and draws have no entry, so they are set and read from C++ and not by name.
inline void TestGroundMesh::reflect(rt::ClassBuilder<TestGroundMesh>& c) {
    c.name("render.testing.TestGroundMesh")
        .noCtor()
        .field("chunk", &TestGroundMesh::chunk)
        .method("canRender", &TestGroundMesh::canRender)
        .method("render", &TestGroundMesh::render)
        .method("dispose", &TestGroundMesh::dispose);
}

// A lit particle system: a kind, a box, and the draws it was asked for (by order number).
class TestParticles : public rt::RefObj {
    RT_CLASS(TestParticles)
public:
    int32_t type = 0;
    rt::Ref<quonda::common::Bounds3D_Float> box = rt::make<quonda::common::Bounds3D_Float>(1, 1, 1, 1, 1, 1);
    // Borrowed, not owned: the vector has to outlive the draws. Systems that share one log record
    // their order across all of them, so drawing id 2 and then id 1 leaves 2, 1. Null turns
    // recording off.
    std::vector<int>* log = nullptr;
    // Left at 0 on two systems, their entries in a shared log cannot be told apart.
    int id = 0;
    // Hands out the stored box itself, so later edits to box are seen by whoever kept the result.
    rt::Ref<quonda::common::Bounds3D_Float> getBounds() { return box; }
    void renderArea(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {
        if (log) log->push_back(id);
    }
};
inline void TestParticles::reflect(rt::ClassBuilder<TestParticles>& c) {
    c.name("render.testing.TestParticles")
        .noCtor()
        .field("type", &TestParticles::type)
        .method("getBounds", &TestParticles::getBounds)
        .method("renderArea", &TestParticles::renderArea);
}

// A player's selection: a box, its transform and colour.
class TestSelection : public rt::RefObj, public RenderedSelection {
    RT_CLASS(TestSelection)
public:
    rt::Ref<quonda::common::Bounds3D_Float> bounds = rt::make<quonda::common::Bounds3D_Float>(1, 1, 1, 1, 1, 1);
    // A default Mat4 is the identity, so the box lies where its own numbers put it until a test
    // sets a transform.
    rt::Ref<quonda::renderer::Mat4> boundsTransform = rt::make<quonda::renderer::Mat4>();
    rt::Ref<quonda::renderer::Color> color = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    // Null by default, as is gridDir, so a plain selection reports no grid. Neither is registered
    // below; they are read through selectedGrid and selectedGridDir.
    rt::Ref<quonda::renderer::Color> grid;
    rt::Ref<quonda::renderer::Point> gridDir;

    quonda::common::Bounds3D_Float* selectedBounds() override { return bounds.get(); }
    quonda::renderer::Mat4* selectedBoundsTransform() override { return boundsTransform.get(); }
    quonda::renderer::Color* selectedColor() override { return color.get(); }
    quonda::renderer::Color* selectedGrid() override { return grid.get(); }
    quonda::renderer::Point* selectedGridDir() override { return gridDir.get(); }
};
inline void TestSelection::reflect(rt::ClassBuilder<TestSelection>& c) {
    c.name("render.testing.TestSelection")
        .noCtor()
        .field("bounds", &TestSelection::bounds)
        .field("boundsTransform", &TestSelection::boundsTransform)
        .field("color", &TestSelection::color);
}

// A model mask: the shell and the models inside it.
class TestMask : public rt::RefObj {
    RT_CLASS(TestMask)
public:
    rt::Dynamic mask;
    rt::Ref<rt::ArrayObj> models = rt::makeArray();
};
inline void TestMask::reflect(rt::ClassBuilder<TestMask>& c) {
    c.name("render.testing.TestMask").noCtor().field("mask", &TestMask::mask).field("models", &TestMask::models);
}

// A class added to this header needs a line here before it can be found by name. startAreaViewTest
// calls this for every test that uses it, so it runs repeatedly in one process.
inline void registerTestArea() {
    rt::registerClass<TestMask>();
    rt::registerClass<TestParticles>();
    rt::registerClass<TestSelection>();
    rt::registerClass<TestViewer>();
    rt::registerClass<TestGroundMesh>();
    rt::registerClass<TestGround>();
    rt::registerClass<TestAreaInfo>();
    rt::registerClass<TestArea>();
}

// What a test of the area view starts from: the test area's classes, no animation queued for
// its traverse, and the view's copy and selection programs to be made again on this device.
inline void startAreaViewTest() {
    registerTestArea();
    // This list is static and outlives a test; a fresh one keeps animations queued by an earlier
    // test out of this one.
    quonda::voxels::animation::AnimationHandler::TRAVERSE = rt::makeArray();
    // These programs are static too, while the device they were made on lasts for one test.
    // Keeping them would let the next test draw with programs of a device that is gone.
    AreaRenderer::selectStencil = nullptr;
    AreaRenderer::copy = nullptr;
    AreaRenderer::copyDepth = AreaRenderer::blockMask = AreaRenderer::uncopyDepth = rt::Dynamic();
}

}  // namespace render::testing
