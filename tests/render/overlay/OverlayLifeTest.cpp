// Overlays hold their owners (a decal its object, a crack its area) and are held back:
// everything an area made with them is reclaimed after it is destroyed.

#include <gtest/gtest.h>

#include "quonda/common/Bounds3D.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/RenderableOverlay.h"
#include "render/overlay/OverlayFixture.h"
#include "runtime/Collector.h"
#include "runtime/IntMap.h"
#include "runtime/RefObj.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"

namespace render::testing {
namespace {

using OverlayLifeTest = OverlayTest;

// Builds one area holding each kind of overlay, draws, updates and destroys it, then checks that
// the count of live objects is back where it was. The lambda runs twice: the first run creates the
// shared values, and only the second is measured. Cracks refer to the area that lists them and
// decals to the object whose ground they are, so these cycles are left to the collector, which has
// to run before each count.
TEST_F(OverlayLifeTest, AnAreaWithCracksDecalsAndAModelOverlayReturnsTheLiveObjectCount) {
    auto decalSheet = sheet(1, 1);
    const auto live = [&] {
        rt::Ref<world::Area> a = area("live");
        for (int32_t x : {1, 2}) {
            auto frames = rt::makeArray({rt::Dynamic(anon({{"x", rt::Dynamic(0)}, {"y", rt::Dynamic(0)}}))});
            auto crack = rt::make<BreakBrick>(x, 1, 1, rt::Dynamic(a), tile(decalSheet, 0, 0),
                                              rt::Dynamic(anon({{"frames", rt::Dynamic(frames)}})), 10);
            a->break_map->set(world::Area::getIdx(x, 1, 1), rt::Dynamic(crack));
            a->overlays->items.push_back(rt::Dynamic(crack));
        }
        for (int i = 0; i < 2; ++i) {
            rt::Ref<world::BaseObject> o = object();
            o->ground = rt::Dynamic(rt::make<QuadOverlay>(rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 1, 1, 0),
                                                          tile(decalSheet, 0, 0), rt::Dynamic(o), i == 0));
            // Changing the colour makes the next draw rebuild the decal's colour matrix, so that
            // work is part of the measured round too.
            o->ground.as<QuadOverlay>()->color->set_red(0.5);
            a->add(o, false);
        }
        auto mesh = rt::make<quonda::voxels::world::ObjectRenderable>(
            BreakBrick::getCube(), rt::make<quonda::common::Bounds3D_Float>(0, 0, 0, 1, 1, 1));
        a->overlays->items.push_back(
            rt::Dynamic(rt::make<RenderableOverlay>(rt::make<quonda::voxels::world::TexturedObject>(mesh), 3, 3, 3)));
        // Two cracks, two decals and one model. The decals were never pushed here: they reach the
        // list through add, which takes them from each object's ground.
        EXPECT_EQ(a->overlays->length(), 5);
        for (const rt::Dynamic& o : a->overlays->items) {
            Overlay* overlay = o.as<Overlay>();
            ASSERT_NE(overlay, nullptr);
            overlay->getBounds();
            overlay->render(g.get(), shader.get(), camera.get());
        }
        a->update(rt::Dynamic(rt::make<quonda::event::FloatEvent>(rt::String("update"), 1.0)));
        a->destroy();
    };
    // A first round makes what lives for the whole run (shared meshes and scratch values).
    live();
    // Without this collection, cycles left by the first round would raise the starting count.
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    live();
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

}  // namespace
}  // namespace render::testing
