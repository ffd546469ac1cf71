#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "physics/Vec3.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "world/lights/Billboards.h"
#include "world/area/LooseItemFixture.h"

namespace world::testing {
namespace {

// One update of every item: the step with its merge scan, or each item updated on its own,
// which scans the whole list.
void updateItems(AreaItems& items, bool stepped) {
    if (stepped) {
        items.step(1);
        return;
    }
    auto kept = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(items.items->items))
        if (items.handleItem(1, rt::Ref<ItemParticle>(v.as<ItemParticle>()))) kept->items.push_back(v);
    items.items = kept;
}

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
        for (int round = 0; round < 2; ++round) updateItems(*a->items, stepped);
        std::vector<std::pair<int32_t, bool>> out;
        for (auto& p : ps) out.emplace_back(p->item->count_, p->collides());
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

// Items a script sent to no place (NaN), to an infinite one or to one far past the cell
// numbers, among stacks that merge: the step files them all, the hostile ones merge only
// with a twin at the same finite place, and every stack ends as when each item is updated
// on its own.
TEST_F(LooseItemTest, ItemsAScriptSentNowhereMergeAsTheItemsThemselvesWould) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double places[] = {nan, inf, -inf, 1e300, -1e300};
    std::mt19937 random(5);
    auto unit = [&] { return double(random() % 100000) / 100000; };
    std::vector<std::array<double, 3>> cluster;
    for (int i = 0; i < 30; ++i) cluster.push_back({5 + 2 * unit(), 5 + 2 * unit(), 1 + unit()});
    auto play = [&](bool stepped) {
        a->items->clear();
        std::vector<rt::Ref<ItemParticle>> ps;
        for (const auto& c : cluster) ps.push_back(drop(c[0], c[1], c[2], 5));
        for (const char* axis : {"x", "y", "z"})
            for (double v : places)
                for (int twin = 0; twin < 2; ++twin) {
                    ps.push_back(drop(6.5, 6.5, 1.5, 7));
                    rt::writeMember(rt::Dynamic(ps.back()), axis, rt::Dynamic(v), false);
                }
        for (int round = 0; round < 3; ++round) updateItems(*a->items, stepped);
        std::vector<std::pair<int32_t, bool>> out;
        for (auto& p : ps) out.emplace_back(p->item->count_, p->collides());
        return out;
    };
    const auto reference = play(false);
    int merged = 0;
    for (size_t i = 0; i < cluster.size(); ++i) merged += !reference[i].second;
    EXPECT_GT(merged, 5);
    EXPECT_EQ(play(true), reference);
}

// The index a step keeps for the next against updating each item on its own, over many
// updates: between them bodies are moved (so the items follow them in), a script writes an
// item's place, and new stacks are dropped; merged stacks fade out and leave the list on the
// way. The stacks, whether each collides and the list's order end the same either way.
TEST_F(LooseItemTest, AKeptIndexMergesAsTheItemsThemselvesWould) {
    struct Drop {
        double x, y, z;
        int32_t count;
    };
    std::mt19937 random(23);
    auto unit = [&] { return double(random() % 100000) / 100000; };
    std::vector<Drop> drops;
    for (int i = 0; i < 60; ++i)
        drops.push_back({3 + 8 * unit(), 3 + 8 * unit(), 1 + unit(), 1 + int32_t(random() % 60)});
    std::vector<std::pair<double, double>> moves;
    for (int i = 0; i < 200; ++i) moves.emplace_back(unit() - 0.5, unit() - 0.5);

    auto play = [&](bool stepped) {
        a->items->clear();
        std::vector<rt::Ref<ItemParticle>> ps;
        for (const Drop& d : drops) ps.push_back(drop(d.x, d.y, d.z, d.count));
        size_t move = 0;
        for (int round = 0; round < 16; ++round) {
            for (size_t i = size_t(round) % 5; i < ps.size(); i += 5) {
                rt::Ref<physics::Vec3> at = ps[i]->body->getPosition();
                const auto [dx, dy] = moves[move++ % moves.size()];
                ps[i]->body->setPosition(at->x + dx, at->y + dy, at->z);
            }
            rt::writeMember(rt::Dynamic(ps[size_t(round) * 3 % ps.size()]), "x", rt::Dynamic(6.5 + round % 3), false);
            if (round % 4 == 1) ps.push_back(drop(6.5, 6.5 + round / 4, 1.5, 3));
            // A list reordered behind the step's back, after items it had filed have moved.
            if (round % 6 == 5) {
                std::vector<rt::Dynamic>& list = a->items->items->items;
                std::swap(list[list.size() - 1], list[list.size() - 2]);
            }
            updateItems(*a->items, stepped);
        }
        std::vector<std::pair<int32_t, bool>> out;
        for (auto& p : ps) out.emplace_back(p->item->count_, p->collides());
        for (const rt::Dynamic& v : a->items->items->items)
            out.emplace_back(
                int32_t(std::find(ps.begin(), ps.end(), rt::Ref<ItemParticle>(v.as<ItemParticle>())) - ps.begin()),
                true);
        return out;
    };
    const auto reference = play(false);
    int merged = 0;
    for (size_t i = 0; i < drops.size(); ++i) merged += !reference[i].second;
    EXPECT_GT(merged, 10);
    EXPECT_LT(a->items->items->length(), int32_t(drops.size()));  // the faded ones have left
    EXPECT_EQ(play(true), reference);
}

// A merge whose stack has a listener may run a script, which may move an item: the items
// after it in the step are then merged by where the items are, not where the index filed
// them. Here the taking stack's "updated" listener moves s into reach of r.
TEST_F(LooseItemTest, AMergeThatRunsAScriptLeavesTheScanToTheItems) {
    auto play = [&](bool stepped) {
        a->items->clear();
        rt::Ref<ItemParticle> p = drop(2.5, 4.5, 1.25, 3), q = drop(4.5, 5.1, 1.25, 4);
        rt::Ref<ItemParticle> r = drop(8.5, 8.5, 1.25, 5), s = drop(8.5, 9.3, 1.25, 6);
        a->items->step(1);  // files them all, none within reach of another
        // p comes to q: in the next step it merges, and q's listener moves s.
        p->body->setPosition(4.5, 4.5, bodyZ(*p));
        p->x = 4.5;
        q->item->addEventListener(rt::String("updated"), rt::makeFunction(
                                                             [&](rt::Args) {
                                                                 s->y = 9.05;
                                                                 return rt::Dynamic();
                                                             },
                                                             1));
        if (stepped) {
            a->items->step(1);
        } else {
            auto kept = rt::make<rt::ArrayObj>();
            for (const rt::Dynamic& v : std::vector<rt::Dynamic>(a->items->items->items))
                if (a->items->handleItem(1, rt::Ref<ItemParticle>(v.as<ItemParticle>()))) kept->items.push_back(v);
            a->items->items = kept;
        }
        return std::vector<int32_t>{p->item->count_, q->item->count_, r->item->count_, s->item->count_};
    };
    const std::vector<int32_t> reference = play(false);
    EXPECT_EQ(reference, (std::vector<int32_t>{0, 7, 0, 11}));
    EXPECT_EQ(play(true), reference);
}

// What a script writes by name between two steps to an item, its stack, its body or its
// sprite holds in the next step: nothing the step learnt of the items before is kept.
TEST_F(LooseItemTest, TheNextStepTakesUpScriptWrites) {
    using D = rt::Dynamic;
    auto intoReach = [](ItemParticle&, ItemParticle& q) { rt::writeMember(D(&q), "x", D(4.9), false); };
    struct Case {
        const char* what;
        std::function<void(ItemParticle& p, ItemParticle& q)> write;
        int32_t qCount;  // 2 once q took p's stack
        bool pCollides, pListed;
    };
    const Case cases[] = {
        {"place", intoReach, 2, false, true},
        {"stack",
         [&](ItemParticle& p, ItemParticle& q) {
             intoReach(p, q);
             rt::writeMember(rt::readMember(D(&q), "item", false), "count", D(int32_t(99)), true);
         },
         99, true, true},
        {"body",
         [&](ItemParticle& p, ItemParticle& q) {
             intoReach(p, q);
             const D zero(int32_t(0));
             const D body = rt::readMember(D(&q), "body", false);
             rt::callMethod(rt::callMethod(body, "getShape", rt::Args(&zero, 1)), "setCollisionMask",
                            rt::Args(&zero, 1));
         },
         1, true, true},
        {"sprite", [](ItemParticle& p, ItemParticle&) { rt::writeMember(D(&p), "alpha", D(0.0), true); }, 1, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->items->clear();
        // Out of reach of each other: the first step merges nothing.
        rt::Ref<ItemParticle> p = drop(4.5, 4.5, 1.5), q = drop(6.5, 4.5, 1.5);
        a->items->step(1);
        ASSERT_TRUE(p->collides() && q->collides());
        c.write(*p, *q);
        a->items->step(1);
        EXPECT_EQ(q->item->count_, c.qCount);
        EXPECT_EQ(p->collides(), c.pCollides);
        const auto& list = a->items->items->items;
        const bool listed = std::any_of(list.begin(), list.end(), [&](const D& v) { return v.asObject() == p.get(); });
        EXPECT_EQ(listed, c.pListed);
    }
}

}  // namespace
}  // namespace world::testing
