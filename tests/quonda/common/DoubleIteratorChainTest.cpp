#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "quonda/common/DoubleIterator.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

using namespace quonda::common;

namespace {

rt::Dynamic oneElement(int32_t v) {
    rt::registerClass<rt::ArrayIterator>();
    rt::registerClass<DoubleIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray({rt::Dynamic(v)}), false));
}

// The iterators an element is fetched through: this one, then each nested one in the first
// place below it.
int fetchPath(const DoubleIterator& top) {
    int steps = 1;
    for (const DoubleIterator* d = &top; (d = d->first.as<DoubleIterator>());) ++steps;
    return steps;
}

// The chain a view extending a view extending ... hands out: element i, then the chain of
// the rest, nested in the second place.
rt::Ref<DoubleIterator> chainOf(int32_t n) {
    rt::Dynamic rest;
    for (int32_t i = n; i-- > 0;) rest = rt::Dynamic(rt::make<DoubleIterator>(oneElement(i), rest));
    return rt::Ref<DoubleIterator>(rest.as<DoubleIterator>());
}

TEST(DoubleIteratorChainTest, ElementsOfALongChainAreEachAFewStepsAway) {
    const int32_t n = 2000;
    rt::Ref<DoubleIterator> it = chainOf(n);
    std::vector<int32_t> got;
    int longest = 0;
    while (it->hasNext()) {
        longest = std::max(longest, fetchPath(*it));
        got.push_back(it->next().asInt());
    }
    ASSERT_EQ(got.size(), size_t(n));
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(got[size_t(i)], i);
    EXPECT_LE(longest, 2);
    EXPECT_TRUE(it->next().isNull());
}

TEST(DoubleIteratorChainTest, ANestedIteratorHeldElsewhereAdvancesAsBefore) {
    // The nested one is also held here: it is asked for its elements, not taken apart.
    rt::Ref<DoubleIterator> inner = rt::make<DoubleIterator>(oneElement(2), oneElement(3));
    auto outer = rt::make<DoubleIterator>(oneElement(1), rt::Dynamic(inner));
    std::vector<int32_t> got;
    while (outer->hasNext()) got.push_back(outer->next().asInt());
    EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(inner->hasNext());

    // A null element still ends the sequence, nested or not.
    auto nulls = rt::make<DoubleIterator>(
        oneElement(1),
        rt::Dynamic(rt::make<DoubleIterator>(
            rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray({rt::Dynamic()}), false)), oneElement(9))));
    got.clear();
    while (nulls->hasNext()) got.push_back(nulls->next().asInt());
    EXPECT_EQ(got, (std::vector<int32_t>{1}));
}

}  // namespace
