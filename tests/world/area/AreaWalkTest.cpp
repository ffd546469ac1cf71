#include <vector>

#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Point.h"
#include "runtime/Function.h"
#include "world/area/WalkFixture.h"

namespace world::testing {
namespace {

using quonda::common::Bounds3D_Float;

// Cells alone: the grid's edges, a solid tile, the head room above a full block and an odd
// ramp, and the top of the grid, where the cell above reads as empty.
TEST_F(WalkTest, CellRulesDecideWhereAWalkerStands) {
    a->setIndex(3, 3, 2, cube);  // a low ceiling over (3, 3, 1)
    a->setIndex(5, 5, 1, ramp);  // an odd ramp (69) to stand on
    a->setIndex(5, 5, 3, cube);
    a->setIndex(7, 7, 14, cube);  // a block at the top of the grid
    struct Case {
        int32_t x, y, z;
        bool enter;
    } cases[] = {
        {1, 1, 1, true},   {-1, 1, 1, false}, {16, 1, 1, false},
        {1, 1, 16, false}, {1, 1, 0, false},  // inside the floor
        {3, 3, 1, false},                     // no room for the head on a full block
        {5, 5, 2, true},                      // on an odd ramp one free cell is enough
        {7, 7, 15, true},                     // the cell above the grid is empty
    };
    for (const Case& c : cases) EXPECT_EQ(a->canEnter(c.x, c.y, c.z, 0), c.enter) << c.x << "," << c.y << "," << c.z;
}

// Objects take part only through the mask; their box must cover more than half the tile on
// both axes; `self` bits named in the flags block outright; a hook decides instead of the
// box, with the tile centre in the object's frame.
TEST_F(WalkTest, ObjectsBlockThroughMaskBoxFlagsAndHooks) {
    rt::Ref<BaseObject> wide = boxObject(2, 2, 1, 4, 4, 3, 0, 2);
    EXPECT_TRUE(a->canEnter(2, 2, 1, 0));  // mask 0: no object is consulted
    EXPECT_FALSE(a->canEnter(2, 2, 1, 2));
    EXPECT_TRUE(a->canEnter(2, 2, 1, 1));  // block shares no bit with the mask

    boxObject(6, 6, 1, 6.4, 7, 2, 8, 2);  // covers 0.4 of tile (6, 6) in x
    EXPECT_TRUE(a->canEnter(6, 6, 1, 2));
    EXPECT_FALSE(a->canEnter(6, 6, 1, 2, 8));  // but its self bits are named by the flags

    rt::Ref<BaseObject> door = boxObject(9, 9, 1, 10, 10, 3, 8, 2);
    std::vector<double> seen;
    bool open = true;
    setHook(*door, "canEnter",
            rt::makeFunction(
                [&](rt::Args args) {
                    auto* p = args[0].as<quonda::renderer::Point>();
                    seen = {p->x, p->y, p->z, rt::toNumber(args[1])};
                    return open ? rt::Dynamic(1) : rt::Dynamic();
                },
                2));
    EXPECT_TRUE(a->canEnter(9, 9, 1, 2, 8));  // the hook's yes wins over the flags
    EXPECT_EQ(seen, (std::vector<double>{0, 0, -0.5, 2}));
    open = false;
    EXPECT_FALSE(a->canEnter(9, 9, 1, 2));
}

// A box is empty of full blocks (ramps do not count) and, with a mask, of blocking objects;
// the part outside the grid is not examined.
TEST_F(WalkTest, EmptyBoundsCountsFullBlocksAndBlockingObjects) {
    a->setIndex(4, 4, 1, ramp);
    EXPECT_TRUE(a->emptyBounds(rt::make<Bounds3D_Float>(4, 4, 1, 1, 1, 1).get(), 0));
    EXPECT_FALSE(a->emptyBounds(rt::make<Bounds3D_Float>(4, 4, 0.5, 1, 1, 1).get(), 0));
    EXPECT_FALSE(
        a->emptyBounds(rt::make<Bounds3D_Float>(4, 4, 1.1, 1, 1, 1).get(), 0, 0.2));  // the margin reaches down
    EXPECT_TRUE(a->emptyBounds(rt::make<Bounds3D_Float>(-40, -40, 1, 30, 30, 60).get(), 0));

    boxObject(8, 8, 1, 9, 9, 2, 0, 4);
    auto box = rt::make<Bounds3D_Float>(8, 8, 1, 1, 1, 1);
    EXPECT_TRUE(a->emptyBounds(box.get(), 0));
    EXPECT_TRUE(a->emptyBounds(box.get(), 2));
    EXPECT_FALSE(a->emptyBounds(box.get(), 4));
}

// Ladder faces of the four neighbours, tried left, right, down, up.
TEST_F(WalkTest, LadderFacesAnswerInTheirOrder) {
    EXPECT_EQ(a->getLadderDir(5, 5, 1), -1);
    groundWord(5, 6, 1, 0x1000);  // the cell above has a ladder on its down face
    EXPECT_EQ(a->getLadderDir(5, 5, 1), 1);
    groundWord(5, 4, 1, 0x400);
    EXPECT_EQ(a->getLadderDir(5, 5, 1), 3);
    groundWord(6, 5, 1, 0x800);
    EXPECT_EQ(a->getLadderDir(5, 5, 1), 0);
    groundWord(4, 5, 1, 0x200);
    EXPECT_EQ(a->getLadderDir(5, 5, 1), 2);
    groundWord(4, 5, 1, 0x800);  // a face turned away from the tile
    EXPECT_EQ(a->getLadderDir(5, 5, 1), 0);
    EXPECT_EQ(a->getLadderDir(15, 15, 15), -1);  // neighbours outside the grid
}

}  // namespace
}  // namespace world::testing
