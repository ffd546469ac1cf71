#pragma once

// Loose items on the floor of a one-chunk area: item definitions, stacks and a step that
// runs the physics and then the loose items, as the area's update does.

#include <string>

#include "physics/Shape.h"
#include "quonda/common/Storage.h"
#include "quonda/renderer/Point.h"
#include "world/area/AreaItems.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/items/ItemParticle.h"
#include "world/area/WalkFixture.h"

namespace world::testing {

class LooseItemTest : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        stone = define<ItemInfo>("<item id=\"stone\"/>");
        BaseInfo::loadInfo(stone);
        wood = define<ItemInfo>("<item id=\"wood\"/>");
        BaseInfo::loadInfo(wood);
    }
    void TearDown() override {
        stone = wood = nullptr;
        WalkTest::TearDown();
    }
    rt::Ref<Item> stack(const rt::Ref<ItemInfo>& info, int32_t count) { return rt::make<Item>(info, count); }
    // A loose item dropped with no speed at the point.
    rt::Ref<ItemParticle> drop(double x, double y, double z, int32_t count = 1, const rt::Ref<ItemInfo>& info = nullptr,
                               const rt::Dynamic& from = rt::Dynamic()) {
        const rt::Dynamic p = a->items->dropItem(rt::Dynamic(stack(info ? info : stone, count)), rt::Dynamic(), from, x,
                                                 y, z, rt::Dynamic(rt::make<quonda::renderer::Point>()), 0);
        return rt::Ref<ItemParticle>(p.as<ItemParticle>());
    }
    // n updates of amount 1: physics, then the loose items.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            a->handlePhysics(1);
            a->items->step(1);
        }
    }
    static double bodyX(ItemParticle& p) { return p.body->getPosition()->x; }
    static double bodyY(ItemParticle& p) { return p.body->getPosition()->y; }
    static double bodyZ(ItemParticle& p) { return p.body->getPosition()->z; }

    rt::Ref<ItemInfo> stone, wood;
};

}  // namespace world::testing
