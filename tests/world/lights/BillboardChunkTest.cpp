// The area's sprite registry: one batch per chunk, render type and sheet.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../AreaFixture.h"
#include "platform/Image.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Register.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/ReferenceAudit.h"
#include "world/lights/BillboardChunk.h"
#include "world/lights/Billboards.h"

namespace world::testing {
namespace {

using quonda::particles::AnimatedParticle;

class BillboardChunkTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        quonda::tile::registerClasses();  // sheets answer by name
        area = rt::make<Area>(2, 1, 1);
        registry = rt::make<Billboards>(area);
    }
    void TearDown() override {
        registry = nullptr;
        area = nullptr;
        AreaTest::TearDown();
    }
    static rt::Dynamic sheet() {
        return rt::Dynamic(rt::make<quonda::tile::AutoTileBitmap>(rt::String("s"), rt::Dynamic(), 16, 16));
    }
    static rt::Ref<AnimatedParticle> sprite(const rt::Dynamic& s, double x, double y, double z) {
        auto p = rt::make<AnimatedParticle>(s);
        p->x = x, p->y = y, p->z = z;
        return p;
    }
    size_t systems() const { return area->particles ? area->particles->items.size() : 0; }
    BillboardParticleSystem* batchOf(int32_t type, double x, double y, double z, const rt::Dynamic& s) {
        return registry->getChunk(type, x, y, z)->particles->get(s).as<BillboardParticleSystem>();
    }

    rt::Ref<Area> area;
    rt::Ref<Billboards> registry;
};

TEST_F(BillboardChunkTest, SpritesGroupByChunkTypeAndSheet) {
    const rt::Dynamic a = sheet(), b = sheet();
    auto first = sprite(a, 5, 5, 5);
    registry->add(rt::Dynamic(first), 0);
    ASSERT_EQ(systems(), 1u);
    BillboardParticleSystem* batch = batchOf(0, 0, 0, 0, a);
    ASSERT_TRUE(batch);
    EXPECT_EQ(area->particles->items[0].asObject(), batch);
    EXPECT_TRUE(batch->dirty);
    quonda::common::Bounds3D_Float* box = batch->getBounds();
    EXPECT_EQ(box->min_x, 4.5);
    EXPECT_EQ(box->max_z, 5.5);

    registry->add(rt::Dynamic(sprite(a, 8, 1, 2)), 0);  // same sheet, type and chunk
    EXPECT_EQ(systems(), 1u);
    EXPECT_EQ(batch->particles->items.size(), 2u);
    registry->add(rt::Dynamic(sprite(b, 8, 1, 2)), 0);  // another sheet
    registry->add(rt::Dynamic(sprite(a, 8, 1, 2)), 2);  // another render type
    EXPECT_EQ(systems(), 3u);
    EXPECT_NE(registry->getChunk(2, 0, 0, 0), registry->getChunk(0, 0, 0, 0));
    EXPECT_EQ(batchOf(2, 0, 0, 0, a)->type, 2);
    EXPECT_TRUE(batch->step(1));

    // A batch draws with its sheet's image.
    auto lit = rt::make<quonda::tile::AutoTileBitmap>(rt::String("lit"), rt::Dynamic(), 16, 16);
    lit->imageLoaded(rt::Dynamic(platform::Image::create(32, 32)));
    registry->add(rt::Dynamic(sprite(rt::Dynamic(lit), 1, 1, 1)), 0);
    ASSERT_FALSE(lit->image.isNull());
    EXPECT_EQ(batchOf(0, 0, 0, 0, rt::Dynamic(lit))->image.asObject(), lit->image.asObject());
}

TEST_F(BillboardChunkTest, MovesKeepOrChangeTheBatch) {
    const rt::Dynamic a = sheet();
    auto p = sprite(a, 15.9, 1, 1);
    registry->add(rt::Dynamic(p), 0);
    rt::Ref<BillboardParticleSystem> old(batchOf(0, 0, 0, 0, a));
    // Within the chunk: the same batch, its bounds follow at the next query.
    p->x = 10;
    registry->move(rt::Dynamic(p), 0, 15.9, 1, 1);
    EXPECT_EQ(batchOf(0, 0, 0, 0, a), old.get());
    EXPECT_TRUE(old->boundsDirty);
    EXPECT_EQ(old->getBounds()->max_x, 10.5);
    EXPECT_FALSE(old->boundsDirty);
    // A change of look without movement rebuilds the quads only.
    old->dirty = false;
    registry->move(rt::Dynamic(p), 0, 10, 1, 1);
    EXPECT_TRUE(old->dirty);
    EXPECT_FALSE(old->boundsDirty);
    // Across the border: the lone old batch leaves the area's list in that same call.
    p->x = 16.1;
    registry->move(rt::Dynamic(p), 0, 10, 1, 1);
    EXPECT_EQ(systems(), 1u);
    EXPECT_FALSE(batchOf(0, 0, 0, 0, a));
    BillboardParticleSystem* moved = batchOf(0, 16.1, 1, 1, a);
    ASSERT_TRUE(moved);
    EXPECT_EQ(area->particles->items[0].asObject(), moved);
    // The emptied batch answers the empty box, which the renderer skips, and is done.
    EXPECT_EQ(old->getBounds()->min_x, 100000);
    EXPECT_EQ(old->getBounds()->max_x, -100000);
    EXPECT_FALSE(old->step(1));
    // A removal at another place than the registered one changes nothing.
    registry->remove(rt::Dynamic(p), 0, 1, 1, 1);
    EXPECT_EQ(moved->particles->items.size(), 1u);
    registry->remove(rt::Dynamic(p), 0, 16.1, 1, 1);
    EXPECT_EQ(systems(), 0u);
}

// Items and projectiles report every move through the area: its own registry is called
// directly and says whether anything beyond the chunk's batch ran; a registry a script put
// there is called by name.
TEST_F(BillboardChunkTest, TheAreaFilesMovesWithItsRegistryOrAScriptsOne) {
    const rt::Dynamic a = sheet();
    auto p = sprite(a, 10, 1, 1);
    registry->add(rt::Dynamic(p), 0);
    area->billboards = rt::Dynamic(registry);
    registry->moves = std::numeric_limits<int32_t>::max();  // the counter wraps
    p->x = 11;
    EXPECT_FALSE(area->fileBillboard("move", rt::Dynamic(p), 0, 10, 1, 1));
    EXPECT_EQ(registry->moves, std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(batchOf(0, 0, 0, 0, a)->boundsDirty);
    p->x = 17;
    EXPECT_TRUE(area->fileBillboard("move", rt::Dynamic(p), 0, 11, 1, 1));
    EXPECT_TRUE(batchOf(0, 17, 1, 1, a));

    int32_t calls = 0;
    auto script = rt::make<rt::AnonObj>();
    script->set("move", rt::makeFunction(
                            [&calls](rt::Args args) {
                                calls += args.size() == 5;
                                return rt::Dynamic();
                            },
                            5));
    area->billboards = rt::Dynamic(script);
    EXPECT_TRUE(area->fileBillboard("move", rt::Dynamic(p), 0, 17, 1, 1));
    EXPECT_EQ(calls, 1);
    area->billboards = rt::Dynamic();
    EXPECT_FALSE(area->fileBillboard("move", rt::Dynamic(p), 0, 17, 1, 1));
}

// A moving item reports with itself in hand: the chunk finds the batch of its sheet again
// only while the chunk's map is unchanged, and entering a chunk that has a batch for the sheet
// runs nothing by name.
TEST_F(BillboardChunkTest, MovesInHandReachTheChunksCurrentBatch) {
    const rt::Dynamic a = sheet();
    auto p = sprite(a, 1, 1, 1), stays = sprite(a, 2, 1, 1);
    registry->add(rt::Dynamic(p), 0);
    registry->add(rt::Dynamic(stays), 0);
    area->billboards = rt::Dynamic(registry);
    rt::Ref<BillboardChunk> chunk = registry->getChunk(0, 1, 1, 1);
    rt::Ref<BillboardParticleSystem> first = batchOf(0, 1, 1, 1, a);
    ASSERT_TRUE(first);
    first->dirty = first->boundsDirty = false;
    p->x = 1.5;
    EXPECT_FALSE(area->moveBillboard(*p, 0, 1, 1, 1));
    EXPECT_TRUE(first->dirty);
    EXPECT_TRUE(first->boundsDirty);

    // A script puts another batch in the map for the sheet: later moves reach that one.
    auto other = rt::make<BillboardParticleSystem>(a, 0);
    chunk->particles->set(a, rt::Dynamic(other));
    first->dirty = false;
    p->x = 2.5;
    EXPECT_FALSE(area->moveBillboard(*p, 0, 1.5, 1, 1));
    EXPECT_TRUE(other->dirty);
    EXPECT_FALSE(first->dirty);
    // A map put in place of the chunk's, and none at all.
    chunk->particles = rt::make<rt::ObjectMap>();
    other->dirty = false;
    EXPECT_FALSE(area->moveBillboard(*p, 0, 2.5, 1, 1));
    EXPECT_FALSE(other->dirty);
    chunk->particles = nullptr;
    EXPECT_FALSE(area->moveBillboard(*p, 0, 2.5, 1, 1));
    chunk->particles = rt::make<rt::ObjectMap>();
    chunk->particles->set(a, rt::Dynamic(first));

    // Into the next chunk, which makes a batch (reading the sheet by name), and back into the
    // first, whose batch for the sheet stands.
    p->x = 17;
    EXPECT_TRUE(area->moveBillboard(*p, 0, 2.5, 1, 1));
    EXPECT_TRUE(batchOf(0, 17, 1, 1, a));
    p->x = 3;
    EXPECT_FALSE(area->moveBillboard(*p, 0, 17, 1, 1));
    EXPECT_EQ(first->particles->items.back().asObject(), p.get());
}

// A run of moves with a memo files the particle as moves without one: within the remembered
// chunk only its batch is marked; across a chunk's edge, past the grid's border and at a place
// that is not a number the particle lands in the chunk of its place.
TEST_F(BillboardChunkTest, MovesWithAMemoLandInTheChunkOfTheirPlace) {
    const rt::Dynamic a = sheet();
    auto p = sprite(a, 1, 1, 1);
    registry->add(rt::Dynamic(p), 0);
    // Both chunks keep a batch while the particle moves between them.
    registry->add(rt::Dynamic(sprite(a, 5, 1, 1)), 0);
    registry->add(rt::Dynamic(sprite(a, 20, 1, 1)), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Billboards::MoveMemo memo;
    double from = 1;
    int32_t moves = registry->moves;
    for (double x : {1.5, 15.99, 16.0, 31.5, 1e6, 20.0, 15.0, -7.0, nan, 2.0, 2.5}) {
        rt::Ref<BillboardParticleSystem> near(batchOf(0, 1, 1, 1, a)), far(batchOf(0, 20, 1, 1, a));
        near->dirty = far->dirty = false;
        const bool stays = registry->getChunk(0, from, 1, 1) == registry->getChunk(0, x, 1, 1);
        p->x = x;
        registry->refile(*p, 0, from, 1, 1, memo);
        EXPECT_EQ(registry->moves, ++moves);
        rt::Ref<BillboardParticleSystem> own(batchOf(0, x, 1, 1, a));
        rt::Ref<BillboardParticleSystem> other = own == near ? far : near;
        auto holds = [&](const rt::Ref<BillboardParticleSystem>& b) {
            const auto& items = b->particles->items;
            return std::any_of(items.begin(), items.end(),
                               [&](const rt::Dynamic& d) { return d.asObject() == p.get(); });
        };
        EXPECT_TRUE(holds(own)) << x;
        EXPECT_FALSE(holds(other)) << x;
        EXPECT_TRUE(own->dirty) << x;
        // Only a move within a chunk is remembered.
        EXPECT_EQ(memo.owner(), stays ? registry.get() : nullptr) << x;
        from = x;
    }
    // A memo of another registry is not read.
    auto second = rt::make<Billboards>(area);
    second->add(rt::Dynamic(p), 0);
    p->x = 3;
    second->refile(*p, 0, 2.5, 1, 1, memo);
    EXPECT_EQ(memo.owner(), second.get());
    EXPECT_EQ(second->moves, 1);
}

TEST_F(BillboardChunkTest, PlacesOutsideTheGridUseTheBorderChunks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, sameAsX;
    };
    // Grid of 2 x 1 x 1 chunks.
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{16 * 2 + 5, 16}, Case{nan, 0}, Case{1e300, 16}})
        EXPECT_EQ(registry->getChunk(0, c.x, -1, 99), registry->getChunk(0, c.sameAsX, 0, 0)) << c.x;
    EXPECT_NE(registry->getChunk(0, 16, 0, 0), registry->getChunk(0, 15.99, 0, 0));
    EXPECT_FALSE(registry->getChunk(4, 0, 0, 0));  // no such render type
}

TEST_F(BillboardChunkTest, ClearingForgetsEveryChunk) {
    const rt::Dynamic a = sheet();
    registry->add(rt::Dynamic(sprite(a, 1, 1, 1)), 0);
    rt::Ref<BillboardChunk> before = registry->getChunk(0, 1, 1, 1);
    area->particles->items.clear();  // the area drops its systems first
    registry->clear_();
    EXPECT_EQ(registry->chunks->items.size(), 4u);
    EXPECT_NE(registry->getChunk(0, 1, 1, 1), before);
    registry->add(rt::Dynamic(sprite(a, 1, 1, 1)), 0);
    EXPECT_EQ(systems(), 1u);
    registry->destroy();
    EXPECT_FALSE(registry->area);
    EXPECT_FALSE(registry->getChunk(0, 1, 1, 1));
}

// Everything the area and its registry reach is reported as often as it is counted, so the
// test's own holds are all that keep them: a reference nothing reports would leak them.
TEST_F(BillboardChunkTest, WhatTheAreaAndItsSpritesHoldIsReportedOnce) {
    const rt::Dynamic s = sheet();
    registry->add(rt::Dynamic(sprite(s, 5, 5, 5)), 0);
    registry->add(rt::Dynamic(sprite(s, 20, 5, 5)), 1);
    const rt::ReferenceAudit audit({area.get(), registry.get()});
    EXPECT_EQ(audit.overReported(), std::vector<std::string>());
    EXPECT_EQ(audit.toldTwice(), std::vector<std::string>());
    EXPECT_EQ(audit.unreported(area.get()), 1);
    EXPECT_EQ(audit.unreported(registry.get()), 1);
    EXPECT_EQ(audit.unreported(s.asObject()), 1);
}

}  // namespace
}  // namespace world::testing
