/*
 * Checks the order in which values leave a Heap and the layout of the array behind it. The order
 * comes from a two-argument script function, given to the constructor or set afterwards, that says
 * whether its first argument belongs above its second. Values enter through insert, leave through
 * remove, and are also read in storage order. The later tests cover ties, comparisons that answer
 * something other than a Bool, and a heap whose array or comparison is missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "quonda/common/Heap.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Random.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using quonda::common::Heap;
using quonda::common::Node3D;
using quonda::common::Pair;

namespace {

rt::Dynamic numbersAscending() {
    return rt::makeFunction([](rt::Args a) { return rt::Dynamic(rt::dynamicLess(a[0], a[1])); }, 2);
}

// Orders Pairs by their first value only, so that ties can be told apart by the second.
rt::Dynamic byFirst() {
    // Both arguments are dereferenced without a check, so a heap using this function may hold only
    // Pairs.
    return rt::makeFunction(
        [](rt::Args a) { return rt::Dynamic(a[0].as<Pair>()->first.asInt() < a[1].as<Pair>()->first.asInt()); }, 2);
}

std::vector<int32_t> ints(const std::vector<rt::Dynamic>& items) {
    std::vector<int32_t> out;
    for (const auto& v : items) out.push_back(v.asInt());
    return out;
}

}  // namespace

TEST(HeapTest, InsertsAndRemovesInOrder) {
    auto h = rt::make<Heap>(numbersAscending());
    EXPECT_TRUE(h->isEmpty());
    for (int v : {5, 3, 8, 1}) h->insert(v);
    EXPECT_EQ(h->head().asInt(), 1);
    EXPECT_EQ(h->size(), 4);
    // Storage order is not sorted order. Inserting 1 last puts it at index 3 of [3, 5, 8, 1]; it
    // swaps with 5 at index 1, then with 3 at index 0, giving [1, 3, 8, 5].
    EXPECT_EQ(ints(h->array->items), (std::vector<int32_t>{1, 3, 8, 5}));
    EXPECT_EQ(h->getUnordered(0).asInt(), 1);
    EXPECT_EQ(h->getUnordered(3).asInt(), 5);
    EXPECT_TRUE(h->getUnordered(4).isNull());
    EXPECT_TRUE(h->getUnordered(-1).isNull());

    std::vector<int32_t> walked;
    // The iterator follows the array too, and leaves the heap's contents in place for the removals
    // below.
    for (const rt::Dynamic& v : rt::NativeIterator::drain(h->iterator())) walked.push_back(v.asInt());
    EXPECT_EQ(walked, (std::vector<int32_t>{1, 3, 8, 5}));

    std::vector<int32_t> out;
    while (!h->isEmpty()) out.push_back(h->remove().asInt());
    EXPECT_EQ(out, (std::vector<int32_t>{1, 3, 5, 8}));
    EXPECT_TRUE(h->remove().isNull());
    EXPECT_TRUE(h->head().isNull());
    EXPECT_EQ(h->size(), 0);
}

TEST(HeapTest, ManyValuesLeaveSorted) {
    auto h = rt::make<Heap>(numbersAscending());
    // The fixed seed repeats the same draws on each run. 2000 draws from at most 101 distinct
    // integers guarantee duplicates.
    auto r = quonda::common::Random::createFromInt(7);
    std::vector<int32_t> values;
    for (int i = 0; i < 2000; ++i) {
        values.push_back(r->nextInt(-50, 50));
        h->insert(values.back());
        if (i % 3 == 2) {  // interleave removals with insertions
            auto smallest = std::min_element(values.begin(), values.end());
            EXPECT_EQ(h->remove().asInt(), *smallest);
            // Erases one occurrence only, as remove takes out a single element even when equal
            // ones remain.
            values.erase(smallest);
        }
    }
    std::sort(values.begin(), values.end());
    for (int32_t v : values) EXPECT_EQ(h->remove().asInt(), v);
    EXPECT_TRUE(h->isEmpty());
}

TEST(HeapTest, TiesDoNotMove) {
    auto h = rt::make<Heap>(byFirst());
    auto a = rt::make<Pair>(1, "a");
    auto b = rt::make<Pair>(1, "b");
    h->insert(a);
    h->insert(b);
    EXPECT_EQ(h->getUnordered(0).as<Pair>(), a.get());
    EXPECT_EQ(h->getUnordered(1).as<Pair>(), b.get());

    // Sifting down takes the left child on a tie.
    auto h2 = rt::make<Heap>(byFirst());
    auto top = rt::make<Pair>(0, "top");
    auto left = rt::make<Pair>(2, "left");
    auto right = rt::make<Pair>(2, "right");
    auto last = rt::make<Pair>(9, "last");
    for (auto p : {top, left, right, last}) h2->insert(p);
    // Removing top moves last (9) to the root, above left and right, which both have 2. The
    // identity check below shows which of them rose.
    EXPECT_EQ(h2->remove().as<Pair>(), top.get());
    EXPECT_EQ(h2->head().as<Pair>(), left.get());
}

TEST(HeapTest, OnlyATrueComparisonMovesAnElement) {
    // Neither null nor the integer 1 is a Bool true, so no element rises or sinks and insertion
    // order stays.
    auto nullResult = rt::make<Heap>(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 2));
    auto intResult = rt::make<Heap>(rt::makeFunction([](rt::Args) { return rt::Dynamic(1); }, 2));
    for (auto h : {nullResult, intResult}) {
        for (int v : {3, 1, 2}) h->insert(v);
        EXPECT_EQ(ints(h->array->items), (std::vector<int32_t>{3, 1, 2}));
        EXPECT_EQ(h->remove().asInt(), 3);
        EXPECT_EQ(h->remove().asInt(), 2);  // the last element moves to the top and stays
    }
    auto one = rt::make<Heap>(numbersAscending());
    one->insert(4);
    EXPECT_EQ(one->remove().asInt(), 4);
    EXPECT_TRUE(one->isEmpty());
}

TEST(HeapTest, OrdersPathNodesWithTheirStaticComparison) {
    rt::registerClass<Node3D>();
    // Reads the static function as a script value, so the heap calls it the way it calls the
    // lambdas above.
    rt::Dynamic lessThan = rt::readMember(Node3D::staticClassInfo()->classValue(), "lessThan", false);
    auto h = rt::make<Heap>(lessThan);
    auto root = rt::make<Node3D>(0, 0, 0, nullptr, 4);
    // A child's depth is its parent's plus one, so the depths are 4, 5 and 1 and the nodes leave
    // as shallow, root, deeper.
    auto deeper = rt::make<Node3D>(1, 0, 0, root);
    auto shallow = rt::make<Node3D>(5, 5, 5, nullptr, 1);
    for (auto n : {deeper, root, shallow}) h->insert(n);
    EXPECT_EQ(h->remove().as<Node3D>(), shallow.get());
    EXPECT_EQ(h->remove().as<Node3D>(), root.get());
    EXPECT_EQ(h->remove().as<Node3D>(), deeper.get());
}

TEST(HeapTest, ComparisonThatEmptiesTheHeapFailsCleanly) {
    auto h = rt::make<Heap>();
    h->lessThan = rt::makeFunction(
        [raw = h.get()](rt::Args) {
            raw->array->items.clear();
            return rt::Dynamic(true);
        },
        2);
    // The first element has nothing to be compared with, so the clearing function first runs on
    // the second insert.
    h->insert(1);
    EXPECT_THROW(h->insert(2), rt::ScriptException);  // the comparison cleared the array under the sift
    h->array = nullptr;
    EXPECT_THROW(h->insert(3), rt::ScriptException);

    // Without a comparison a heap holds one element; the second needs it.
    auto none = rt::make<Heap>();
    none->insert(1);
    EXPECT_EQ(none->remove().asInt(), 1);
    none->insert(1);
    try {
        none->insert(2);
        FAIL() << "expected an error";
    } catch (const rt::ScriptException& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
    // The array of h is still null from above, so even asking for the size throws.
    EXPECT_THROW(h->size(), rt::ScriptException);
}
