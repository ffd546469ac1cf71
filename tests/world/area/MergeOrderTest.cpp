#include <random>
#include <vector>

#include "world/Billboards.h"
#include "world/area/LooseItemFixture.h"

namespace world::testing {
namespace {

// The merge scan of a step against updating each item on its own, which scans the whole list:
// clustered stacks of two kinds over several cells and levels, updated without physics (so
// only merges change them), end the same either way. Also with one item listed twice, with
// items far away (the items then do not fit the step's grid of cells) and with billboards
// (filing runs script hooks, after which the scan reads the items themselves).
TEST_F(LooseItemTest, MergesTakeTheFirstItemInListOrder) {
    struct Drop {
        double x, y, z;
        int32_t count;
        bool wood;
    };
    std::mt19937 random(11);
    auto unit = [&] { return double(random() % 100000) / 100000; };
    std::vector<Drop> drops;
    for (int i = 0; i < 90; ++i)
        drops.push_back(
            {4 + 3 * unit(), 4 + 3 * unit(), 1 + 2 * unit(), 1 + int32_t(random() % 60), random() % 4 == 0});

    // The stacks' counts and whether each still collides, after two updates.
    auto play = [&](bool twice, bool far, bool stepped, bool filed) {
        a->items->clear();
        a->billboards = filed ? rt::Dynamic(rt::make<Billboards>()) : rt::Dynamic();
        std::vector<rt::Ref<ItemParticle>> ps;
        for (const Drop& d : drops) ps.push_back(drop(d.x, d.y, d.z, d.count, d.wood ? wood : stone));
        if (far) {
            ps.push_back(drop(4000.5, 4.5, 1.5, 7));
            // Past the range of cell numbers, and where truncation meets its lowest value:
            // like stacks within reach of each other still meet.
            for (double x : {3e9, -2147483648.3})
                for (double dx : {0.0, -0.4}) ps.push_back(drop(x + dx, 4.5, 1.5, 7));
        }
        if (twice) a->items->items->items.push_back(rt::Dynamic(ps[5]));
        for (int round = 0; round < 2; ++round) {
            if (stepped) {
                a->items->step(1);
                continue;
            }
            auto kept = rt::make<rt::ArrayObj>();
            for (const rt::Dynamic& v : std::vector<rt::Dynamic>(a->items->items->items))
                if (a->items->handleItem(1, rt::Ref<ItemParticle>(v.as<ItemParticle>()))) kept->items.push_back(v);
            a->items->items = kept;
        }
        std::vector<std::pair<int32_t, bool>> out;
        for (auto& p : ps) out.emplace_back(p->item->__count, p->collides());
        a->billboards = rt::Dynamic();
        return out;
    };
    for (bool twice : {false, true})
        for (bool far : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "listed twice " << twice << ", far item " << far);
            const auto reference = play(twice, far, false, false);
            int merged = 0;
            for (auto& [count, collides] : reference) merged += !collides;
            EXPECT_GT(merged, 20);
            if (far) {  // each far pair became one stack
                for (size_t i = reference.size() - 4; i < reference.size(); i += 2)
                    EXPECT_NE(reference[i].second, reference[i + 1].second);
            }
            EXPECT_EQ(play(twice, far, true, false), reference);
            EXPECT_EQ(play(twice, far, true, true), reference);
        }
}

}  // namespace
}  // namespace world::testing
