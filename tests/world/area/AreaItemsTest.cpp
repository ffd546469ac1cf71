#include <cmath>

#include "physics/RigidBody.h"
#include "quonda/common/Data.h"
#include "quonda/renderer/Color.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "world/info/Icon.h"
#include "world/area/Projectile.h"
#include "world/area/Projectiles.h"
#include "world/area/LooseItemFixture.h"

namespace world::testing {
namespace {

// Dropping copies the stack, throws it at sqrt(strength) x 55 along the direction, and
// refuses stacks without definition or count.
TEST_F(LooseItemTest, DropsThrowACopyBySquareRootOfStrength) {
    rt::Ref<Item> s = stack(stone, 3);
    auto dir = rt::make<quonda::renderer::Point>(1, 0, 0);
    auto* still = a->items->dropItem(rt::Dynamic(s), rt::Dynamic(), rt::Dynamic(), 2.5, 2.5, 3, rt::Dynamic(dir), 0)
                      .as<ItemParticle>();
    ASSERT_NE(still, nullptr);
    EXPECT_NE(still->item.get(), s.get());
    EXPECT_EQ(still->item->count_, 3);
    EXPECT_EQ(s->count_, 3);
    EXPECT_DOUBLE_EQ(still->body->getLinearVelocity()->x, 0);
    EXPECT_DOUBLE_EQ(still->x, 2.5);
    auto* thrown = a->items->dropItem(rt::Dynamic(s), rt::Dynamic(), rt::Dynamic(), 2.5, 2.5, 3, rt::Dynamic(dir), 4)
                       .as<ItemParticle>();
    EXPECT_NEAR(thrown->body->getLinearVelocity()->x, 110, 1e-9);
    EXPECT_EQ(a->items->items->length(), 2);

    EXPECT_TRUE(
        a->items->dropItem(rt::Dynamic(stack(stone, 0)), rt::Dynamic(), rt::Dynamic(), 1, 1, 1, rt::Dynamic(dir), 1)
            .isNull());
    EXPECT_TRUE(
        a->items->dropItem(rt::Dynamic(stack(nullptr, 2)), rt::Dynamic(), rt::Dynamic(), 1, 1, 1, rt::Dynamic(dir), 1)
            .isNull());
    EXPECT_TRUE(a->items->dropItem(rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), 1, 1, 1, rt::Dynamic(dir), 1).isNull());
    EXPECT_EQ(a->items->items->length(), 2);
}

// An item dropped by an object ignores it until it has left the object's box.
TEST_F(LooseItemTest, ADroppedItemIgnoresItsDropperUntilClear) {
    rt::Ref<BaseObject> dropper = boxObject(2, 2, 1, 3, 3, 2, 0, 0);
    rt::Ref<ItemParticle> p = drop(2.5, 2.5, 1.5, 1, nullptr, rt::Dynamic(dropper));
    EXPECT_EQ(p->body->getIgnoreCollide(), dropper->body.get());
    run(1);
    EXPECT_EQ(p->body->getIgnoreCollide(), dropper->body.get());  // still inside the box
    p->body->setPosition(5.5, 2.5, 1.5);
    for (int i = 0; i < 30 && p->body->getIgnoreCollide(); ++i) run(1);
    EXPECT_EQ(p->body->getIgnoreCollide(), nullptr);
    EXPECT_GT(p->x - 0.3, 3.0);
}

// An item that comes to rest while still inside its dropper (a player throwing at its own
// feet) is moved out of the dropper's box once its body sleeps, and then feels it again.
TEST_F(LooseItemTest, AnItemAsleepInsideItsDropperIsMovedOutOfIt) {
    rt::Ref<BaseObject> dropper = boxObject(2, 2, 1, 3, 3, 2, 0, 0);
    rt::Ref<ItemParticle> p = drop(2.5, 2.5, 1.5, 1, nullptr, rt::Dynamic(dropper));
    for (int i = 0; i < 600 && p->body->getIgnoreCollide(); ++i) run(1);
    EXPECT_EQ(p->body->getIgnoreCollide(), nullptr);
    run(1);
    const bool outside = bodyX(*p) + 0.25 <= 2 || bodyX(*p) - 0.25 >= 3 || bodyY(*p) + 0.25 <= 2 ||
                         bodyY(*p) - 0.25 >= 3 || bodyZ(*p) - 0.25 >= 2;
    EXPECT_TRUE(outside) << bodyX(*p) << " " << bodyY(*p) << " " << bodyZ(*p);
}

// Collection draws an item level into the object and it arrives as it fades out.
TEST_F(LooseItemTest, CollectionDrawsTheItemLevelIntoTheObject) {
    rt::Ref<BaseObject> collector = boxObject(6, 6, 3, 7, 7, 4, 0, 0);
    rt::Ref<ItemParticle> p = drop(2.5, 6.5, 1.25);
    p->x = 2.5, p->y = 6.5, p->z = 1.25;
    AreaItems::collect(a, collector, p);
    EXPECT_NEAR(p->velX, (6.5 - 2.5) / 9.5, 1e-9);
    EXPECT_DOUBLE_EQ(p->velZ, 0);
    for (int i = 0; i < 9; ++i) a->items->step(1);
    EXPECT_NEAR(p->x, 2.5 + 9 * 4 / 9.5, 1e-9);
    EXPECT_EQ(a->items->items->length(), 1);
    a->items->step(0.5);
    EXPECT_NEAR(p->x, 6.5, 1e-9);  // there as the alpha reaches 0
    EXPECT_NEAR(p->color->a, 0, 1e-9);
    a->items->step(0.5);
    EXPECT_EQ(a->items->items->length(), 0);
}

// Awake like stacks within reach merge when the sum fits: 40 into 50 makes 90; 60 and 50
// do not, nor do different storages or an item with a route.
TEST_F(LooseItemTest, LikeStacksMergeWhenTheSumFits) {
    rt::Ref<ItemParticle> small = drop(5.5, 6.2, 1.25, 40);
    rt::Ref<ItemParticle> big = drop(5.5, 5.5, 1.25, 50);
    run(3);
    EXPECT_EQ(big->item->count_, 90);
    EXPECT_EQ(small->item->count_, 0);
    EXPECT_FALSE(small->collides());

    rt::Ref<ItemParticle> fifty = drop(9.5, 9.5, 1.25, 50);
    rt::Ref<ItemParticle> sixty = drop(9.5, 10.1, 1.25, 60);
    rt::Ref<ItemParticle> marked = drop(12.5, 9.5, 1.25, 5);
    rt::Ref<ItemParticle> plain = drop(12.5, 10.1, 1.25, 5);
    marked->item->storage->get(rt::String("tag"))->setFloat(rt::Dynamic(1.5));
    rt::Ref<ItemParticle> routed = drop(12.5, 3.5, 1.25, 5);
    rt::Ref<ItemParticle> other = drop(12.5, 4.1, 1.25, 5);
    routed->path = rt::make<quonda::common::Node3D>(12, 3, 1);
    other->path = rt::make<quonda::common::Node3D>(12, 4, 1);
    run(3);
    EXPECT_EQ(fifty->item->count_ + sixty->item->count_, 110);
    EXPECT_TRUE(fifty->collides() && sixty->collides());
    EXPECT_TRUE(marked->collides() && plain->collides());
    EXPECT_TRUE(routed->collides() && other->collides());
}

// A step leaves a list that someone else holds as it was (the step's list is a new one), and
// one that a script changes while the step runs does not change what the step walks: here a
// merge's "updated" listener takes a later item out of the list, dropping its last hold.
TEST_F(LooseItemTest, TheStepWalksTheListAsItFoundIt) {
    rt::Ref<ItemParticle> p = drop(4.5, 4.5, 1.25, 3), q = drop(4.5, 5.1, 1.25, 4);
    drop(8.5, 8.5, 1.25, 5);
    const rt::Ref<rt::ArrayObj> held = a->items->items;
    p->onCollect(a);  // fades out over the next updates
    run(12);
    EXPECT_EQ(held->length(), 3);
    EXPECT_EQ(a->items->items->length(), 2);
    EXPECT_NE(a->items->items.get(), held.get());

    a->items->clear();
    p = drop(4.5, 4.5, 1.25, 3), q = drop(4.5, 5.1, 1.25, 4);
    drop(8.5, 8.5, 1.25, 5);
    drop(9.5, 8.5, 1.25, 6);
    int removed = 0;
    q->item->addEventListener(rt::String("updated"), rt::makeFunction(
                                                         [&](rt::Args) {
                                                             auto& list = a->items->items->items;
                                                             rt::Ref<ItemParticle> last(list.back().as<ItemParticle>());
                                                             a->items->remove(last);
                                                             ++removed;
                                                             return rt::Dynamic();
                                                         },
                                                         1));
    run(3);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(q->item->count_, 7);
    // The kept list is made of what the step walked: the item taken out is in it again.
    EXPECT_EQ(a->items->items->length(), 4);
}

// A colour a script cleared makes the update a script error instead of a crash: the loose
// item and the projectile stay listed as they were, and the next update after the colour is
// back runs as usual.
TEST_F(LooseItemTest, AClearedColourIsAScriptError) {
    auto nullReference = [](auto&& update) {
        try {
            update();
        } catch (const rt::ScriptException& e) {
            return std::string(e.what()).find("Null Object Reference") != std::string::npos;
        }
        return false;
    };
    rt::Ref<ItemParticle> item = drop(3.5, 3.5, 1.25);
    drop(6.5, 3.5, 1.25);
    a->fireProjectile(rt::Dynamic(rt::make<rt::AnonObj>()), rt::Dynamic(), rt::Dynamic(rt::make<Icon>()), 1.5, 1.5, 5,
                      rt::Dynamic(rt::make<quonda::renderer::Point>(1, 0, 0)), 0.5, 10, rt::Dynamic(), rt::Dynamic());
    ASSERT_EQ(a->projectiles->projectiles->length(), 1);
    rt::Ref<Projectile> shot(a->projectiles->projectiles->items[0].as<Projectile>());
    for (const rt::Dynamic& particle : {rt::Dynamic(item), rt::Dynamic(shot)})
        rt::writeMember(particle, "color", rt::Dynamic(), true);

    EXPECT_TRUE(nullReference([&] { a->items->step(1); }));
    EXPECT_TRUE(nullReference([&] { a->projectiles->step(1); }));
    EXPECT_TRUE(nullReference([&] { item->onCollect(a); }));
    EXPECT_EQ(a->items->items->length(), 2);
    EXPECT_TRUE(item->collides());
    EXPECT_DOUBLE_EQ(shot->x, 1.5);
    EXPECT_TRUE(nullReference([&] { shot->inArea(rt::Dynamic()); }));

    item->color = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    shot->color = rt::make<quonda::renderer::Color>(1, 1, 1, 1);
    run(1);
    a->projectiles->step(1);
    EXPECT_EQ(a->items->items->length(), 2);
    EXPECT_DOUBLE_EQ(shot->x, 2);
}

}  // namespace
}  // namespace world::testing
