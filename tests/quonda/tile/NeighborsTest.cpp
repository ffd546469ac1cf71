/*
 * Checks how neighbour names become a bit mask and how the cells around a position are probed to
 * build one. The name lookup reads two replaceable static tables, while the probing calls a script
 * function for eight cells and sets a cell's bit when the answer counts as true.
 */
#include <string>
#include <utility>
#include <vector>

#include "TileFixture.h"
#include "quonda/tile/Neighbors.h"
#include "runtime/ArrayObj.h"

namespace quonda::tile::test {
namespace {

using NeighborsTest = TileFixture;

TEST_F(NeighborsTest, MaskFromNames) {
    // Bits are combined, not summed: left 1 and top 4 give 5, while left twice stays 1. Names must
    // match exactly, so the space in "left, top" loses top and capitals match nothing.
    const std::pair<const char*, int32_t> cases[] = {
        {"left,top", 5}, {"topleft,topright,center", 304}, {"left, top", 1}, {"", 0}, {"left,left", 1},
        {"LEFT", 0},     {"bottomright,bottom", 136},
    };
    for (const auto& [names, mask] : cases) EXPECT_EQ(Neighbors::loadMask(rt::String(names)), mask) << names;
    EXPECT_EQ(Neighbors::loadMask(rt::String()), Neighbors::ALL);
}

TEST_F(NeighborsTest, ScriptsMayReplaceTheNameTables) {
    // The tables are static and the fixture does not reset them, so they are put back at the end;
    // later tests would otherwise read the replaced names.
    const rt::Dynamic names = Neighbors::neighbor_names, values = Neighbors::neighbor_values;
    Neighbors::neighbor_names = rt::Dynamic(
        rt::make<rt::ArrayObj>(std::vector<rt::Dynamic>{rt::Dynamic(rt::String("w")), rt::Dynamic(rt::String("n"))}));
    Neighbors::neighbor_values = rt::Dynamic(rt::make<rt::ArrayObj>(std::vector<rt::Dynamic>{rt::Dynamic(1)}));
    // Here w gives 1, n has no value at its index and left is no longer a name, so neither of
    // those adds a bit.
    EXPECT_EQ(Neighbors::loadMask(rt::String("w,n,left")), 1);
    Neighbors::neighbor_names = names;
    Neighbors::neighbor_values = values;
}

// The eight probes go left, right, top, bottom, then the corners, z passed through.
TEST_F(NeighborsTest, ProbesTheEightNeighboursInOrder) {
    std::vector<std::string> probes;
    const rt::Dynamic ctx(rt::String("ctx"));
    const rt::Dynamic test = rt::makeFunction([&](rt::Args a) {
        EXPECT_EQ(rt::toText(a[0]).str(), "ctx");
        const int32_t x = rt::toInt(a[1]), y = rt::toInt(a[2]);
        probes.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(rt::toInt(a[3])));
        if (x == 9 && y == 20) return rt::Dynamic(true);
        if (x == 11 && y == 21) return rt::Dynamic(2);
        // A 0.5 does not count as true although the 2 above does, so RIGHT stays out of the mask.
        if (x == 11 && y == 20) return rt::Dynamic(0.5);
        return rt::Dynamic();
    });
    EXPECT_EQ(Neighbors::get(ctx, 10, 20, 7, test), Neighbors::LEFT | Neighbors::BOTTOMRIGHT);
    EXPECT_EQ(probes, (std::vector<std::string>{"9,20,7", "11,20,7", "10,19,7", "10,21,7", "9,19,7", "11,19,7",
                                                "9,21,7", "11,21,7"}));
    const rt::Dynamic always = rt::makeFunction([](rt::Args) { return rt::Dynamic(true); });
    EXPECT_EQ(Neighbors::get(rt::Dynamic(), 0, 0, 0, always), 255);
}

}  // namespace
}  // namespace quonda::tile::test
