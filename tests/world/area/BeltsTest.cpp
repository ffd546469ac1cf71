#include <cmath>
#include <string>
#include <vector>

#include "quonda/common/Dequeue.h"
#include "quonda/common/Node3D.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "world/area/BeltResult.h"
#include "world/objects/Object.h"
#include "world/info/ObjectInfo.h"
#include "world/area/BeltsFixture.h"

namespace world::testing {
namespace {

using quonda::common::Node3D;

// Upstream from a tile: a powered belt running into it is walked and its items reported;
// unpowered, only the objects on it are; a belt turned away is not walked; a powered
// splitter is walked whatever its direction.
TEST_F(BeltsTest, IncomingSearchesWalkPoweredBeltsTowardsTheStart) {
    groundWord(4, 5, 1, belt(kRight));
    groundWord(3, 5, 1, belt(kRight));
    groundWord(2, 5, 1, belt(kUp, kPoweredBelt | kSplitter));
    groundWord(2, 4, 1, belt(kDown));  // runs away from the splitter above it
    itemOn(4, 5, 1), itemOn(3, 5, 2), itemOn(2, 5, 3), itemOn(2, 4, 4);
    boxObject(3.2, 5.2, 1, 3.8, 5.8, 2, 0, 0);
    auto starts = rt::makeArray({rt::Dynamic(rt::make<Node3D>(5, 5, 1))});
    rt::Ref<rt::ArrayObj> r = a->followIncomingBelts(starts, nullptr, all(), all(), nullptr);
    EXPECT_EQ(finds(r), (std::vector<std::string>{"i1@4,5", "o@3,5", "i2@3,5", "i3@2,5"}));
    // The records lead back to the start.
    EXPECT_EQ(r->get(3).as<BeltResult>()->node->getRoot()->x, 5);

    groundWord(3, 5, 1, belt(kRight, kBelt));  // without power
    EXPECT_EQ(finds(a->followIncomingBelts(starts, nullptr, all(), all(), nullptr)),
              (std::vector<std::string>{"i1@4,5", "o@3,5"}));
    // Null filters report nothing of their kind.
    EXPECT_EQ(finds(a->followIncomingBelts(starts, nullptr, rt::Dynamic(), all(), nullptr)),
              (std::vector<std::string>{"o@3,5"}));
}

// The object left out is never reported, records already listed are not repeated, items
// routed elsewhere are passed over, and the walk stops after 1000 nodes.
TEST_F(BeltsTest, IncomingSearchesLeaveOutWhatTheyShould) {
    groundWord(4, 5, 1, belt(kRight));
    rt::Ref<BaseObject> self = boxObject(4.2, 5.2, 1, 4.8, 5.8, 2, 0, 0);
    rt::Ref<ItemParticle> elsewhere = itemOn(4, 5, 7), home = itemOn(4, 5, 8);
    elsewhere->path = rt::make<Node3D>(4, 5, 1, rt::make<Node3D>(9, 9, 1));
    home->path = rt::make<Node3D>(4, 5, 1, rt::make<Node3D>(5, 5, 1));
    auto starts = rt::makeArray({rt::Dynamic(rt::make<Node3D>(5, 5, 1)), rt::Dynamic(rt::make<Node3D>(4, 5, 1))});
    // (4, 5) is a start tile itself, so nothing is queued there at first.
    EXPECT_TRUE(a->followIncomingBelts(starts, nullptr, all(), all(), nullptr)->items.empty());
    starts->items.pop_back();
    EXPECT_EQ(finds(a->followIncomingBelts(starts, nullptr, all(), all(), self)), (std::vector<std::string>{"i8@4,5"}));
    rt::Ref<rt::ArrayObj> kept = a->followIncomingBelts(starts, nullptr, all(), all(), nullptr);
    EXPECT_EQ(finds(a->followIncomingBelts(starts, kept, all(), all(), nullptr)).size(), 2u);

    // A belt of 1024 tiles, out along y = 0 and back along y = 1: the search processes 1000
    // nodes, the 994th holding a loose item and the 1004th another.
    auto wide = rt::make<Area>(areaInfo("wide", 32, 1, 1));
    ASSERT_EQ(wide->getWidth(), 512);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 512; ++x) {
            wide->setIndex(x, y, 0, cube);
            groundWord(*wide, x, y, 1, belt(y == 0 ? (x == 511 ? kUp : kRight) : kLeft));
        }
    for (auto [x, y] : {std::pair{5, 0}, {30, 1}, {20, 1}})
        wide->items->dropItem(rt::Dynamic(stack(stone, 1)), rt::Dynamic(), rt::Dynamic(), x + 0.5, y + 0.5, 1.25,
                              rt::Dynamic(rt::make<quonda::renderer::Point>()), 0);
    std::vector<std::string> seen = finds(wide->followOutgoingBelts(0, 0, 1, nullptr, all(), rt::Dynamic()));
    EXPECT_EQ(seen, (std::vector<std::string>{"i1@5,0", "i1@30,1"}));
}

// Downstream from one tile: the start tile's finds first, belts followed in their
// direction, a splitter spreads in all four; items routed to the start are reported.
TEST_F(BeltsTest, OutgoingSearchesFollowBeltsAndSpreadAtSplitters) {
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    groundWord(6, 5, 1, belt(kRight));
    groundWord(5, 6, 1, belt(kDown));  // leads back into the splitter
    itemOn(5, 5, 1), itemOn(6, 5, 2), itemOn(7, 5, 3), itemOn(4, 5, 4), itemOn(5, 6, 5);
    EXPECT_EQ(finds(a->followOutgoingBelts(5, 5, 1, nullptr, all(), rt::Dynamic())),
              (std::vector<std::string>{"i1@5,5", "i4@4,5", "i2@6,5", "i5@5,6", "i3@7,5"}));
    EXPECT_EQ(finds(a->followOutgoingBelts(7, 5, 1, nullptr, all(), rt::Dynamic())),
              (std::vector<std::string>{"i3@7,5"}));  // no belt: only the tile itself
}

// A filter whose script gives the area a new search queue (as scripts may, by name) ends
// nothing in use: both searches find what they find without it.
TEST_F(BeltsTest, AFilterReplacingTheSearchQueueChangesNothing) {
    groundWord(5, 5, 1, belt(kRight, kPoweredBelt | kSplitter));
    groundWord(6, 5, 1, belt(kRight));
    groundWord(5, 6, 1, belt(kDown));
    itemOn(5, 5, 1), itemOn(6, 5, 2), itemOn(7, 5, 3), itemOn(4, 5, 4), itemOn(5, 6, 5);
    const rt::Dynamic area(a);
    const rt::Dynamic swapping = rt::makeFunction(
        [area](rt::Args) {
            rt::writeMember(area, "cache_queue", rt::Dynamic(rt::make<quonda::common::Dequeue>()), true);
            return rt::Dynamic(true);
        },
        1);
    EXPECT_EQ(finds(a->followOutgoingBelts(5, 5, 1, nullptr, swapping, rt::Dynamic())),
              (std::vector<std::string>{"i1@5,5", "i4@4,5", "i2@6,5", "i5@5,6", "i3@7,5"}));
    auto starts = rt::makeArray({rt::Dynamic(rt::make<Node3D>(7, 5, 1))});
    const std::vector<std::string> incoming = finds(a->followIncomingBelts(starts, nullptr, all(), all(), nullptr));
    EXPECT_EQ(incoming, (std::vector<std::string>{"i2@6,5", "i1@5,5", "i5@5,6"}));
    EXPECT_EQ(finds(a->followIncomingBelts(starts, nullptr, swapping, swapping, nullptr)), incoming);
}

// Node heights: incoming nodes rise next to any solid cell and drop where the cell under
// the parent slopes their way; outgoing nodes climb slopes rising their way and drop where
// nothing holds them.
TEST_F(BeltsTest, NodesFollowSlopesAndSteps) {
    rt::Ref<quonda::common::Dequeue> queue = rt::make<quonda::common::Dequeue>();
    quonda::common::Dequeue& q = *queue;
    auto parent = rt::make<Node3D>(5, 5, 1);
    auto height = [&]() { return q.removeFirst().as<Node3D>()->z; };
    a->setIndex(6, 5, 1, rampRight);
    a->makeNode(&q, 6, 5, 1, parent, kLeft);
    EXPECT_EQ(height(), 2);
    a->setIndex(5, 5, 0, rampRight);  // under the parent, rising towards +x
    a->makeNode(&q, 4, 5, 1, parent, kRight);
    EXPECT_EQ(height(), 0);
    a->makeNode(&q, 4, 5, 1, parent, kLeft);
    EXPECT_EQ(height(), 1);
    EXPECT_EQ(q.size(), 0);

    a->makeNodeOutgoing(&q, 6, 5, 1, parent, kRight);
    EXPECT_EQ(height(), 2);
    a->makeNodeOutgoing(&q, 6, 5, 1, parent, kUp);
    EXPECT_EQ(height(), 1);
    a->makeNodeOutgoing(&q, 7, 5, 1, parent, kRight);
    EXPECT_EQ(height(), 1);  // the floor holds it
    a->setIndex(8, 5, 0, 0);
    a->makeNodeOutgoing(&q, 8, 5, 1, parent, kRight);
    const rt::Dynamic held = q.removeFirst();
    auto* dropped = held.as<Node3D>();
    EXPECT_EQ(dropped->z, 0);
    EXPECT_EQ(dropped->depth, 1);
}

}  // namespace
}  // namespace world::testing
