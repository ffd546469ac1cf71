#include <algorithm>
#include <cmath>

#include "physics/World.h"
#include "platform/Image.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Node3D.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "render/BreakBrick.h"
#include "runtime/AnonObj.h"
#include "runtime/Collector.h"
#include "runtime/IntMap.h"
#include "runtime/ReferenceAudit.h"
#include "runtime/Reflect.h"
#include "world/info/Icon.h"
#include "world/area/LooseItemFixture.h"

namespace world::testing {
namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::Node3D;

// A fresh loose item, its shape's groups, and two loose items resting in one place without
// pushing each other apart.
TEST_F(LooseItemTest, LooseItemsNeverCollideWithOneAnother) {
    auto p = rt::make<ItemParticle>(stack(stone, 3));
    EXPECT_EQ(p->splitter_x, -1);
    EXPECT_EQ(p->path, nullptr);
    EXPECT_TRUE(p->isMoving);
    EXPECT_FALSE(p->searchedPath);
    EXPECT_EQ(p->decay, 0);
    EXPECT_FALSE(p->inArea(rt::Dynamic(a)));
    physics::Shape& s = *p->body->getShape(0);
    EXPECT_EQ(s.getCollisionGroup(), 4);
    EXPECT_EQ(s.getCollisionMask(), -5);
    EXPECT_EQ(s.userData.asObject(), p.get());

    rt::Ref<ItemParticle> first = drop(4.5, 4.5, 1.3), second = drop(4.5, 4.5, 1.3, 1, wood);
    run(40);
    EXPECT_NEAR(bodyX(*first), bodyX(*second), 1e-6);
    EXPECT_NEAR(bodyZ(*first), 1.25, 0.05);  // both rest on the floor
    EXPECT_NEAR(bodyZ(*second), 1.25, 0.05);
    quonda::common::Bounds3D_Float* b = first->getAABB();
    EXPECT_NEAR(b->max_x - b->min_x, 0.5, 1e-9);
    EXPECT_NEAR(b->min_x, bodyX(*first) - 0.25, 1e-9);
    // The box is the overlays' shared one, which a script may clear: it is made again.
    render::BreakBrick::bounds = nullptr;
    b = first->getAABB();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->min_x, bodyX(*first) - 0.25, 1e-9);
}

// Collection takes the item out of the world at once and fades it out over the updates
// after; a second collection changes nothing.
// A loose item's place is read through the objects' shared scratch point and moved through
// their shared vector, which scripts can clear, or replace with another class's object, by
// name: either is made again.
// A loose item shows its icon's cell of the sheet and plays at the icon's rate.
TEST_F(LooseItemTest, ALooseItemShowsItsIconsCellAtItsRate) {
    auto sheet = rt::make<quonda::tile::AutoTileBitmap>(rt::String("sheet.png"), rt::Dynamic(), 16, 16);
    sheet->imageLoaded(rt::Dynamic(platform::Image::create(64, 32)));
    stone->icon_ = rt::make<Icon>(sheet, 2, 1, 0, 1.0, rt::String(), 30);
    rt::Ref<ItemParticle> p = drop(1.5, 1.5, 1.5);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->deltaFrame, 0.5);
    ASSERT_TRUE(p->tile_rect);
    EXPECT_DOUBLE_EQ(rt::toNumber(p->tile_rect->x), 32);
    EXPECT_DOUBLE_EQ(rt::toNumber(p->tile_rect->y), 16);
    EXPECT_DOUBLE_EQ(p->width_, 16);
    EXPECT_DOUBLE_EQ(p->scale, 1.0 / 16);
    // Its size is the icon's scale over the width of the sheet's cells.
    auto wide = rt::make<quonda::tile::AutoTileBitmap>(rt::String("wide.png"), rt::Dynamic(), 32, 32);
    wide->imageLoaded(rt::Dynamic(platform::Image::create(64, 64)));
    stone->icon_ = rt::make<Icon>(wide, 1, 0, 0, 1.0, rt::String(), 30);
    p = drop(2.5, 1.5, 1.5);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->scale, 1.0 / 32);
}

TEST_F(LooseItemTest, ClearedScratchPointAndVectorAreMadeAgain) {
    rt::Ref<ItemParticle> p = drop(4.5, 4.5, 2);
    for (const rt::Dynamic& replacement : {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())}) {
        for (const char* field : {"__point", "tmpVec"})
            rt::writeMember(classValue("world.BaseObject"), field, replacement, true);
        quonda::renderer::Point* at = p->getPosition();
        EXPECT_DOUBLE_EQ(at->x, bodyX(*p));
        EXPECT_DOUBLE_EQ(at->y, bodyY(*p));
        p->setPosition(a, 5.5, 4.5, 2);
        EXPECT_DOUBLE_EQ(p->x, 5.5);
        EXPECT_DOUBLE_EQ(bodyX(*p), 5.5);
    }
}

TEST_F(LooseItemTest, CollectedItemsFadeOutAndLeave) {
    rt::Ref<ItemParticle> p = drop(3.5, 3.5, 1.25);
    physics::World* world = p->body->getWorld();
    ASSERT_NE(world, nullptr);
    p->onCollect(a);
    EXPECT_FALSE(p->shouldSave());
    EXPECT_FALSE(p->isStopped());
    EXPECT_EQ(p->body->getWorld(), nullptr);
    EXPECT_DOUBLE_EQ(p->color->a, 0.95);
    p->color->a = 0.5;
    p->onCollect(a);
    EXPECT_DOUBLE_EQ(p->color->a, 0.5);
    p->color->a = 0.95;
    run(9);
    EXPECT_NEAR(p->color->a, 0.05, 1e-9);
    EXPECT_EQ(a->items->items->length(), 1);
    run(1);
    EXPECT_EQ(a->items->items->length(), 0);
}

// The record: item, position and route, head first, ended by 0x7FFF; a version 9 record has
// no route; a record whose item is not defined is read to its end and skipped; the list's
// end mark ends it.
TEST_F(LooseItemTest, RecordsKeepTheRouteAndSkipUnknownItems) {
    auto p = rt::make<ItemParticle>(stack(stone, 5));
    p->x = 1.5, p->y = 2.5, p->z = 3.25;
    auto c = rt::make<Node3D>(7, 8, 9), b = rt::make<Node3D>(4, 5, 6, c), head = rt::make<Node3D>(1, -2, 3, b);
    p->path = head;
    auto out = rt::make<BytesOutput>();
    p->write(out.get());
    const std::vector<uint8_t> bytes = out->getBytes();
    const size_t tail = bytes.size() - 2 - 9 * 2;  // before the three nodes and the end mark
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(tail), bytes.end()),
              (std::vector<uint8_t>{1, 0, 0xFE, 0xFF, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 0xFF, 0x7F}));

    auto in = rt::make<BytesInput>(bytes);
    auto* back = ItemParticle::read(in.get(), 10).as<ItemParticle>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->item->count_, 5);
    EXPECT_DOUBLE_EQ(back->z, 3.25);
    EXPECT_NEAR(back->body->getPosition()->y, 2.5, 1e-6);
    EXPECT_EQ(back->path->y, -2);
    EXPECT_EQ(back->path->parent->x, 4);
    EXPECT_EQ(back->path->parent->parent->z, 9);
    EXPECT_EQ(back->path->parent->parent->parent, nullptr);
    EXPECT_EQ(in->remaining(), 0u);

    // Version 9 ends after the position.
    p->path = nullptr;
    auto old = rt::make<BytesOutput>();
    p->write(old.get());
    std::vector<uint8_t> v9 = old->getBytes();
    v9.resize(v9.size() - 2);
    v9.push_back(0xFF), v9.push_back(0xFF);  // the list's end follows
    auto in9 = rt::make<BytesInput>(v9);
    auto* nine = ItemParticle::read(in9.get(), 9).as<ItemParticle>();
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->path, nullptr);
    EXPECT_TRUE(ItemParticle::read(in9.get(), 9).isNull());

    // An undefined item: the whole record is passed over and the next one is read.
    auto mixed = rt::make<BytesOutput>();
    p->item->info_ = wood;
    p->path = head;
    p->write(mixed.get());
    p->item->info_ = stone;
    p->write(mixed.get());
    mixed->writeUInt16(0xFFFF);
    BaseInfo::reset();
    BaseInfo::loadInfo(stone);
    auto inMixed = rt::make<BytesInput>(mixed->getBytes());
    const rt::Dynamic skipped = ItemParticle::read(inMixed.get(), 10);
    EXPECT_FALSE(skipped.isNull());
    EXPECT_EQ(skipped.as<ItemParticle>(), nullptr);
    EXPECT_NE(std::find(traces.begin(), traces.end(), "No item found: wood"), traces.end());
    EXPECT_NE(ItemParticle::read(inMixed.get(), 10).as<ItemParticle>(), nullptr);
    EXPECT_TRUE(ItemParticle::read(inMixed.get(), 10).isNull());
}

// The area record keeps the loose items still in the world, skipping unknown ones.
TEST_F(LooseItemTest, TheAreaRecordCarriesItsLooseItems) {
    drop(2.5, 2.5, 1.25, 4);
    drop(3.5, 2.5, 1.25, 2, wood);
    rt::Ref<ItemParticle> gone = drop(4.5, 2.5, 1.25, 1);
    gone->onCollect(a);
    auto out = rt::make<BytesOutput>();
    a->write(out.get());
    BaseInfo::reset();
    BaseInfo::loadInfo(stone);
    rt::Ref<Area> copy = area("copy");
    auto in = rt::make<BytesInput>(out->getBytes());
    copy->read(in.get(), 20, rt::make<rt::IntMap>());
    ASSERT_EQ(copy->items->items->length(), 1);
    auto* p = copy->items->items->get(0).as<ItemParticle>();
    EXPECT_EQ(p->item->count_, 4);
    EXPECT_EQ(p->body->getWorld(), copy->world.get());
}

// A collection keeps what native code holds and what it reaches: the area with its loose
// items, and an object whose body names it. Bodies and shapes name their objects in a
// reflected field; told again by their own walk, each object they name lost one count too
// many, and the area passed for garbage and was emptied while the test held it.
TEST_F(LooseItemTest, ACollectionKeepsAHeldAreaWithItsItems) {
    rt::Ref<ItemParticle> p = drop(2.5, 2.5, 1.25), q = drop(5.5, 2.5, 1.25);
    rt::Ref<BaseObject> o = boxObject(8, 8, 1, 9, 9, 2, 1, 1);
    run(2);
    const rt::ReferenceAudit audit({a.get()});
    EXPECT_EQ(audit.overReported(), std::vector<std::string>());
    EXPECT_EQ(audit.toldTwice(), std::vector<std::string>());
    EXPECT_EQ(audit.unreported(a.get()), 1);  // the test's hold: nothing holds it out of sight
    rt::Collector::collect();
    ASSERT_TRUE(a->items && a->items->items);
    EXPECT_EQ(a->items->items->length(), 2);
    for (ItemParticle* item : {p.get(), q.get()}) {
        ASSERT_TRUE(item->body && item->item);
        EXPECT_EQ(item->body->getShape(0)->userData.asObject(), item);
        EXPECT_EQ(item->body->getWorld(), a->world.get());
    }
    ASSERT_TRUE(o->body);
    EXPECT_EQ(o->body->userData.asObject(), o.get());
    run(1);
    EXPECT_TRUE(p->collides() && q->collides());
}

}  // namespace
}  // namespace world::testing
