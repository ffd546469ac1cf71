#pragma once

// Belts in the ground words of the walk area, slopes, loose items on belts and machines
// that ask for items with a priority.

#include <string>
#include <vector>

#include "quonda/common/Node3D.h"
#include "runtime/Function.h"
#include "world/area/BeltResult.h"
#include "world/objects/Object.h"
#include "world/info/ObjectInfo.h"
#include "world/area/LooseItemFixture.h"

namespace world::testing {

inline constexpr int32_t kRight = 0, kUp = 1, kLeft = 2, kDown = 3;
inline constexpr int32_t kPoweredBelt = 5, kBelt = 4, kSplitter = 0x40;

inline int32_t belt(int32_t dir, int32_t bits = kPoweredBelt) {
    return bits | (dir << 3);
}

class BeltsTest : public LooseItemTest {
protected:
    void SetUp() override {
        LooseItemTest::SetUp();
        auto& reg = *Materials::get_materials();
        rampRight = reg.addMaterial(withFlags(Material::FLAG_BLOCK | Material::FLAG_VISIBLE, 1 | 8).get());
        rampFront = reg.addMaterial(withFlags(Material::FLAG_BLOCK | Material::FLAG_VISIBLE, 1 | 32).get());
        rampBack = reg.addMaterial(withFlags(Material::FLAG_BLOCK | Material::FLAG_VISIBLE, 1 | 16).get());
    }
    static rt::Dynamic all() {
        return rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 1);
    }
    // Which records a search gave: "o" for an object, "i<count>" for a loose item, at x,y.
    static std::vector<std::string> finds(const rt::Ref<rt::ArrayObj>& results) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : results->items) {
            auto* r = v.as<BeltResult>();
            out.push_back((r->item ? "i" + std::to_string(r->item->item->count_) : std::string("o")) + "@" +
                          std::to_string(r->node->x) + "," + std::to_string(r->node->y));
        }
        return out;
    }
    // A resting loose item of count n in tile (x, y, 1).
    rt::Ref<ItemParticle> itemOn(int32_t x, int32_t y, int32_t n) { return drop(x + 0.5, y + 0.5, 1.25, n); }
    // An object with a collect priority, standing in tile (x, y, 1).
    rt::Ref<Object> machine(int32_t x, int32_t y, double priority) {
        auto def = BaseInfo::create<ObjectInfo>(rt::String("machine"), rt::String("object"), view("<object/>"));
        auto o = rt::make<Object>(def, nullptr);
        rt::Ref<BaseObject> box = boxObject(x + 0.1, y + 0.1, 1, x + 0.9, y + 0.9, 2, 0, 0);
        o->body = box->body;
        o->body->userData = rt::Dynamic(rt::Ref<BaseObject>(o));
        o->vars->set("getCollectPriority", rt::makeFunction([priority](rt::Args) { return rt::Dynamic(priority); }, 1));
        return o;
    }
    // A loose item dropped at (x, y) and left to come to rest.
    rt::Ref<ItemParticle> settled(double x, double y) {
        rt::Ref<ItemParticle> p = drop(x, y, 1.25);
        run(30);
        return p;
    }
    int32_t dirAt(int32_t x, int32_t y) { return (a->getGround(x, y, 1) >> 3) & 3; }

    int32_t rampRight = 0, rampFront = 0, rampBack = 0;
};

}  // namespace world::testing
