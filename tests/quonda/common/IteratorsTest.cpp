#include <gtest/gtest.h>

#include <vector>

#include "quonda/common/CompoundIterator.h"
#include "quonda/common/CompoundIterator2.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/DequeueIterator.h"
#include "quonda/common/DoubleIterator.h"
#include "quonda/common/NullIterator.h"
#include "quonda/common/Pair.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

using namespace quonda::common;

namespace {

rt::Dynamic array(std::initializer_list<rt::Dynamic> items) {
    return rt::Dynamic(rt::makeArray(items));
}

rt::Dynamic iteratorOf(const rt::Dynamic& iterable) {
    return rt::callMethod(iterable, "iterator", rt::Args());
}

// An iterator of another class than the runtime's, reached by name like any script object.
rt::Dynamic queueIterator(std::initializer_list<int32_t> values) {
    rt::registerClass<Dequeue>();
    rt::registerClass<DequeueIterator>();
    auto q = rt::make<Dequeue>();
    for (int32_t v : values) q->addLast(v);
    return rt::Dynamic(q->iterator());
}

template <class It>
std::vector<int32_t> drain(It& it) {
    std::vector<int32_t> out;
    while (it.hasNext()) out.push_back(it.next().asInt());
    return out;
}

}  // namespace

TEST(IteratorsTest, CompoundIteratorJoinsInnerIterators) {
    rt::Dynamic outer = array({iteratorOf(array({1, 2})), iteratorOf(array({})), rt::Dynamic(), queueIterator({3})});
    auto it = rt::make<CompoundIterator>(iteratorOf(outer));
    EXPECT_TRUE(it->current.isNull());  // nothing fetched before the first question
    EXPECT_TRUE(it->hasNext());
    EXPECT_TRUE(it->hasNext());  // asking twice does not skip
    EXPECT_EQ(drain(*it), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(it->next().isNull());

    auto made = CompoundIterator::make(array({iteratorOf(array({4})), iteratorOf(array({5, 6}))}));
    EXPECT_EQ(made->next().asInt(), 4);  // next without hasNext
    EXPECT_EQ(drain(*made), (std::vector<int32_t>{5, 6}));

    auto empty = rt::make<CompoundIterator>(iteratorOf(array({})));
    EXPECT_FALSE(empty->hasNext());
    EXPECT_TRUE(empty->next().isNull());
}

TEST(IteratorsTest, NullElementEndsTheJoinedSequence) {
    auto it = rt::make<CompoundIterator>(iteratorOf(array({iteratorOf(array({1, rt::Dynamic(), 2}))})));
    EXPECT_EQ(drain(*it), (std::vector<int32_t>{1}));
}

TEST(IteratorsTest, CompoundIterator2JoinsIterablesAndFetchesAhead) {
    auto it = CompoundIterator2::make(array({array({"a"}), array({}), array({"b"})}));
    EXPECT_EQ(it->current.asString().str(), "a");  // fetched by the constructor
    std::vector<std::string> got;
    while (it->hasNext()) got.push_back(it->next().asString().str());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(it->next().isNull());

    // A null iterable is the caller's error, already in the constructor.
    EXPECT_THROW(rt::make<CompoundIterator2>(iteratorOf(array({rt::Dynamic(), array({1})}))), rt::ScriptException);
    EXPECT_THROW(rt::make<CompoundIterator2>(rt::Dynamic()), rt::ScriptException);
}

TEST(IteratorsTest, DoubleIteratorDrainsFirstThenSecond) {
    auto onlyFirst = rt::make<DoubleIterator>(iteratorOf(array({1, 2})), rt::Dynamic());
    EXPECT_EQ(drain(*onlyFirst), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(onlyFirst->next().isNull());

    auto emptyFirst = rt::make<DoubleIterator>(iteratorOf(array({})), queueIterator({7, 8}));
    EXPECT_EQ(emptyFirst->current.asInt(), 7);
    EXPECT_EQ(drain(*emptyFirst), (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(emptyFirst->second.isNull());

    auto both = rt::make<DoubleIterator>(iteratorOf(array({1})), iteratorOf(array({2, 3})));
    EXPECT_EQ(drain(*both), (std::vector<int32_t>{1, 2, 3}));

    EXPECT_THROW(rt::make<DoubleIterator>(rt::Dynamic(), rt::Dynamic()), rt::ScriptException);
}

TEST(IteratorsTest, EmptyInstancesFetchNothing) {
    rt::registerClass<CompoundIterator2>();
    rt::registerClass<DoubleIterator>();
    auto c = rt::createEmptyInstance(CompoundIterator2::staticClassInfo());
    auto d = rt::createEmptyInstance(DoubleIterator::staticClassInfo());
    ASSERT_TRUE(c.as<CompoundIterator2>());
    ASSERT_TRUE(d.as<DoubleIterator>());
    EXPECT_TRUE(c.as<CompoundIterator2>()->current.isNull());
}

TEST(IteratorsTest, NullIteratorAndPair) {
    auto n = rt::make<NullIterator>();
    EXPECT_FALSE(n->hasNext());
    EXPECT_TRUE(n->next().isNull());
    auto p = rt::make<Pair>(1, "b");
    EXPECT_EQ(p->first.asInt(), 1);
    EXPECT_EQ(p->second.asString().str(), "b");
    auto empty = rt::make<Pair>(rt::Dynamic(), rt::Dynamic());
    EXPECT_TRUE(empty->first.isNull());
    EXPECT_TRUE(empty->second.isNull());
}
