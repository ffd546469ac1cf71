/*
 * Checks the grids Array2D and Array3D, which keep their cells in one flat vector: element y *
 * width + x, plus z * width * height for a volume. Bounds are tested on that linear index and not
 * on each coordinate, so a coordinate past its axis can reach a cell of another row or layer. The
 * tests also cover the iterator, access to the fields by name, and the refusal of sizes that
 * exceed the script memory budget.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quonda/common/Array2D.h"
#include "quonda/common/Array3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/VectorIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"

using namespace quonda::common;

TEST(Array2DTest, CellsAreRowAfterRow) {
    auto a = rt::make<Array2D>(3, 2);
    ASSERT_EQ(a->array->items.size(), 6u);
    for (const auto& v : a->array->items) EXPECT_TRUE(v.isNull());
    // Element 5 is cell (2, 1), since 1 * 3 + 2 = 5.
    a->array->items[5] = 55;
    EXPECT_EQ(a->get(2, 1).asInt(), 55);
    a->set(0, 1, "row one");
    EXPECT_EQ(a->get(3, 0).asString().str(), "row one");  // both are element 3
    EXPECT_EQ(a->array->items[3].asString().str(), "row one");
}

TEST(Array2DTest, OutsideTheVectorReadsNullAndStoresNothing) {
    auto a = rt::make<Array2D>(3, 2);
    a->fill(1);
    EXPECT_TRUE(a->get(-1, 0).isNull());  // linear index -1
    EXPECT_TRUE(a->get(0, 2).isNull());   // linear index width * height
    a->set(0, 2, 9);
    a->set(-1, 0, 9);
    // The index 300000 is far past the six cells, and the vector must not grow to reach it.
    a->set(0, 100000, 9);
    EXPECT_EQ(a->array->items.size(), 6u);
    for (const auto& v : a->array->items) EXPECT_EQ(v.asInt(), 1);

    auto wraps = rt::make<Array2D>(65536, 1);  // y * width wraps in 32 bits without harm
    // 65536 * 65536 is 2^32, which wraps to 0; adding x gives index 1, the same cell as (1, 0).
    wraps->set(1, 65536, 5);
    EXPECT_EQ(wraps->get(1, 0).asInt(), 5);
}

TEST(Array2DTest, FillAndIterate) {
    auto none = rt::make<Array2D>(0, 4);
    none->fill(3);
    EXPECT_TRUE(none->array->items.empty());
    EXPECT_FALSE(none->iterator()->hasNext());
    // A negative product, here -6, gives an empty grid and no error.
    auto negative = rt::make<Array2D>(-2, 3);
    EXPECT_TRUE(negative->array->items.empty());

    auto a = rt::make<Array2D>(2, 2);
    a->set(0, 0, "00");
    a->set(1, 0, "10");
    a->set(0, 1, "01");
    a->set(1, 1, "11");
    auto it = a->iterator();
    std::vector<std::string> got;
    while (it->hasNext()) got.push_back(it->next().asString().str());
    EXPECT_EQ(got, (std::vector<std::string>{"00", "10", "01", "11"}));
    EXPECT_TRUE(it->next().isNull());  // past the end: null, and i still moves on
    // Four calls read the cells and the fifth went past the end, and each of them advanced i.
    EXPECT_EQ(it->i, 5);
}

TEST(Array2DTest, Array3DIndexing) {
    auto a = rt::make<Array3D>(2, 3, 4);
    ASSERT_EQ(a->array->items.size(), 24u);
    // The last cell is 3 * 6 + 2 * 2 + 1 = 23.
    a->set(1, 2, 3, "last");
    EXPECT_EQ(a->array->items[23].asString().str(), "last");
    // One layer holds 2 * 3 = 6 cells, so layer 1 starts at element 6.
    a->set(0, 0, 1, "layer");
    EXPECT_EQ(a->array->items[6].asString().str(), "layer");
    EXPECT_EQ(a->get(0, 3, 0).asString().str(), "layer");  // y spills into the next layer
    // Layer 4 would start at index 24, one past the last element.
    EXPECT_TRUE(a->get(0, 0, 4).isNull());
    EXPECT_TRUE(a->get(-1, 0, 0).isNull());
    a->set(0, 0, 4, 1);
    EXPECT_EQ(a->array->items.size(), 24u);
    a->fill(false);
    auto it = a->iterator();
    int n = 0;
    while (it->hasNext()) {
        EXPECT_TRUE(it->next().isBool());
        ++n;
    }
    EXPECT_EQ(n, 24);
}

TEST(Array2DTest, FieldsByName) {
    // The classes are registered before their members are read and written by name.
    rt::registerClass<Array2D>();
    rt::registerClass<VectorIterator>();
    auto a = rt::make<Array2D>(3, 2);
    rt::Dynamic self(a);
    a->set(0, 1, 7);                             // element 3
    rt::writeMember(self, "width", 1.9, false);  // truncated to 1: no resize
    EXPECT_EQ(a->width, 1);
    EXPECT_EQ(a->array->items.size(), 6u);
    EXPECT_EQ(a->get(1, 2).asInt(), 7);  // now 2 * 1 + 1 = 3
    // A Boolean written to an integer field is converted, so true becomes 1.
    rt::writeMember(self, "height", true, false);
    EXPECT_EQ(a->height, 1);
    EXPECT_TRUE(rt::readMember(self, "nothing", false).isNull());
    EXPECT_THROW(rt::writeMember(self, "nothing", 1, false), rt::ScriptException);
    auto names = rt::fieldNames(self);
    std::vector<std::string> got;
    for (const auto& n : names->items) got.push_back(n.asString().str());
    EXPECT_EQ(got, (std::vector<std::string>{"width", "height", "array"}));

    // Losing the vector is an error, unlike an index outside it: get throws and does not answer
    // null.
    rt::writeMember(self, "array", rt::Dynamic(), false);
    EXPECT_THROW(a->get(0, 0), rt::ScriptException);
    auto it = rt::make<VectorIterator>(nullptr);
    EXPECT_THROW(it->hasNext(), rt::ScriptException);
}

// A size a script gives is charged to its run's memory before the cells are made: a grid
// of 14 GB, a volume of 8 GB and a deque that doubles past the budget fail at once.
TEST(Array2DTest, AGridLargerThanTheScriptMemoryBudgetIsRefusedBeforeItIsMade) {
    rt::ScriptMemory::setLimit(4 * rt::ScriptMemory::kMegabyte);
    // While bound exists, allocations count against the 4 MB limit, and its callback turns a
    // refusal into the ScriptException expected below.
    const rt::ScriptMemory::Bound bound([](const std::string& m) { rt::throwError(m); });
    EXPECT_THROW(rt::make<Array2D>(30000, 30000), rt::ScriptException);
    EXPECT_THROW(rt::make<Array3D>(1024, 1024, 512), rt::ScriptException);
    auto queue = rt::make<Dequeue>();
    // Unlike the grids, the queue asks for memory step by step as it grows, so the error comes
    // part of the way through the loop.
    EXPECT_THROW(for (int32_t i = 0; i < (1 << 20); ++i) queue->addLast(rt::Dynamic(i)), rt::ScriptException);
    // The limit was set through a static call and would otherwise carry over into later tests.
    rt::ScriptMemory::setLimit(rt::ScriptMemory::kDefaultBytes);
}
