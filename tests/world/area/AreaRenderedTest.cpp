// The area as its views read it (render::RenderedArea): the same objects and numbers that
// scripts read from its fields by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/Geometry.h"
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "render/RenderedArea.h"
#include "runtime/ArrayObj.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/AreaFixture.h"

namespace world {
namespace {

using render::RenderedArea;

class AreaRenderedTest : public testing::AreaTest {};

// The pointer does not own what it names, so it is good only while something else, here the area's
// own field, holds the object.
const rt::RefObj* objectOf(const rt::Dynamic& v) {
    return v.asObject();
}

// Compares addresses, not contents: a getter passes only if it hands out the very object a script
// gets by that name. An equal copy, or a getter wired to a neighbouring field, fails.
TEST_F(AreaRenderedTest, ViewsReadTheFieldsScriptsRead) {
    auto area = rt::make<Area>(2, 1, 1);
    // Every list its own array, so that one answered in another's place shows.
    for (auto* list : {&area->masks, &area->overlays, &area->particles, &area->models, &area->transparent,
                       &area->selected, &area->water_block, &area->point_lights, &area->spot_lights})
        *list = rt::makeArray();
    area->waterColor = rt::make<quonda::renderer::Color>(0.1, 0.2, 0.3, 0.4);
    area->waveSpeed = rt::make<quonda::renderer::Point>(1, 2, 3, 4);
    area->waveScale = rt::make<quonda::renderer::Point>(5, 6, 7, 8);
    area->unsaved_chunks = rt::make<rt::IntMap>();
    area->unsaved_bounds = rt::make<quonda::common::Bounds3D_Int>();
    area->atmosphere = rt::Dynamic(rt::makeArray());  // any object: a script's sky
    area->fog = 0.75;
    area->groundCt = 7;
    const rt::Dynamic self(area);
    RenderedArea& shown = RenderedArea::of(self);
    // The value must lead to the area itself. With any other object behind the reference, the
    // later checks would say nothing about this area, so the test stops here.
    ASSERT_EQ(&shown, static_cast<RenderedArea*>(area.get()));

    // bounds, world and geom are not assigned above: the area has to have them by itself.
    const std::vector<std::pair<std::string, const rt::RefObj*>> objects = {
        {"masks", shown.renderedMasks()},
        {"overlays", shown.renderedOverlays()},
        {"particles", shown.renderedParticles()},
        {"models", shown.renderedModels()},
        {"transparent", shown.renderedTransparent()},
        {"selected", shown.renderedSelected()},
        {"water_block", shown.renderedWaterBlock()},
        {"point_lights", shown.renderedPointLights()},
        {"spot_lights", shown.renderedSpotLights()},
        {"waterColor", shown.renderedWaterColor()},
        {"waveSpeed", shown.renderedWaveSpeed()},
        {"waveScale", shown.renderedWaveScale()},
        {"unsaved_chunks", shown.renderedUnsavedChunks()},
        {"unsaved_bounds", shown.renderedUnsavedBounds()},
        {"bounds", shown.renderedBounds()},
        {"world", shown.renderedPhysics()},
        {"geom", shown.renderedGeometry()},
        {"atmosphere", objectOf(shown.renderedAtmosphere())},
    };
    for (const auto& [name, answer] : objects) {
        SCOPED_TRACE(name);
        const rt::Dynamic byName = rt::readMember(self, name, false);
        // Two nulls would compare equal below and let an unset field pass. The assertion ends the
        // whole test at the first such name, not just this turn of the loop.
        ASSERT_NE(byName.asObject(), nullptr);
        EXPECT_EQ(answer, byName.asObject());
    }
    EXPECT_EQ(shown.renderedFog(), 0.75);
    EXPECT_EQ(shown.renderedGroundCount(), 7);

    // The water height is the area's own, as scripts ask it.
    const rt::Dynamic args[] = {rt::readMember(self, "_water_heightmap", false), rt::Dynamic(3.0), rt::Dynamic(4.0)};
    // The script's method is handed the height map as its first argument. The view passes just the
    // two coordinates, so the area must pick the map itself to reach the same number.
    EXPECT_EQ(shown.renderedWaterHeight(3, 4), rt::toNumber(rt::callMethod(self, "__getHeightmap", rt::Args(args, 3))));

    // The lighting's maps are the ones scripts ask the area for, made on the first request.
    const std::vector<std::pair<const char*, RenderedArea::Maps>> maps = {
        {"getMask", RenderedArea::Maps::Mask},
        {"getHeightmap", RenderedArea::Maps::Heights},
        {"getWaterHeightmap", RenderedArea::Maps::WaterHeights},
    };
    for (const auto& [method, which] : maps) {
        SCOPED_TRACE(method);
        // The view asks before the script does, so the script's call must return the image this
        // one made. The Ref keeps that image alive meanwhile, so its address cannot be reused.
        const rt::Ref<platform::Image> map = shown.renderedMap(which);
        EXPECT_EQ(map.get(), rt::callMethod(self, method, rt::Args()).as<platform::Image>());
    }
    // The loop would also accept null on both sides; this rules that out for the mask.
    EXPECT_NE(shown.renderedMap(RenderedArea::Maps::Mask), nullptr);

    // Without a definition: no shadow height, no images, no ground.
    EXPECT_EQ(shown.renderedShadowZ(), 0);
    EXPECT_TRUE(shown.renderedWaves().isNull());
    EXPECT_TRUE(shown.renderedDust().isNull());
    EXPECT_TRUE(shown.renderedBubbles().isNull());
    EXPECT_EQ(shown.renderedWaterSurface(), nullptr);
    EXPECT_FALSE(shown.renderedGroundMipmaps());
    EXPECT_EQ(shown.renderedGroundImages(RenderedArea::GroundImages::Textures), nullptr);
}

// The lookup returns a reference, so it needs an object to refer to even when the value is null, a
// number or an object of another type.
TEST_F(AreaRenderedTest, AnythingElseIsAnEmptyArea) {
    for (const rt::Dynamic& v : {rt::Dynamic(), rt::Dynamic(3.0), rt::Dynamic(rt::makeArray())}) {
        RenderedArea& shown = RenderedArea::of(v);
        EXPECT_TRUE(shown.renderedAtmosphere().isNull());
        EXPECT_EQ(shown.renderedModels(), nullptr);
        EXPECT_EQ(shown.renderedWaterColor(), nullptr);
        EXPECT_EQ(shown.renderedBounds(), nullptr);
        // Every finite height lies above negative infinity, so a comparison with the water height
        // needs no special case here.
        EXPECT_EQ(shown.renderedWaterHeight(1, 1), -INFINITY);
        EXPECT_EQ(shown.renderedMap(RenderedArea::Maps::Heights), nullptr);
    }
}

}  // namespace
}  // namespace world
