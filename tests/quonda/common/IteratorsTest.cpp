/*
 * Checks the iterators that join, chain or adapt other sequences, walked from C++ by type and from
 * scripts by name. The helpers build the inputs: runtime array iterators, queue iterators and
 * script objects that merely have hasNext and next functions. Other helpers turn a walk into a
 * list or a string to compare. The joining iterators keep the next item in a field named current,
 * where null means nothing is left, and that decides how they treat null elements, empty parts and
 * calls after the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quonda/common/CompoundIterator.h"
#include "quonda/common/CompoundIterator2.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/DequeueIterator.h"
#include "quonda/common/DoubleIterator.h"
#include "quonda/common/Entry.h"
#include "quonda/common/MapIterator.h"
#include "quonda/common/NullIterator.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Values.h"
#include "quonda/common/VectorIterator.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using namespace quonda::common;

namespace {

rt::Dynamic array(std::initializer_list<rt::Dynamic> items) {
    return rt::Dynamic(rt::makeArray(items));
}

// Asks by name, as a script would, so it takes any value that has an iterator method.
rt::Dynamic iteratorOf(const rt::Dynamic& iterable) {
    return rt::callMethod(iterable, "iterator", rt::Args());
}

// An iterator of another class than the runtime's, reached by name like any script object.
rt::Dynamic queueIterator(std::initializer_list<int32_t> values) {
    // Registered here because the iterator is meant to be callable by name, and callers need not
    // remember to do it.
    rt::registerClass<Dequeue>();
    rt::registerClass<DequeueIterator>();
    auto q = rt::make<Dequeue>();
    for (int32_t v : values) q->addLast(v);
    return rt::Dynamic(q->iterator());
}

// Uses up the iterator and starts wherever it stands, so after a manual next it returns just the
// rest. The elements must be integers.
template <class It>
std::vector<int32_t> drain(It& it) {
    std::vector<int32_t> out;
    while (it.hasNext()) out.push_back(it.next().asInt());
    return out;
}

// A script's own iterator over the values: an object with hasNext and next functions.
// hasNext answers `more` while values are left.
rt::Dynamic scriptIterator(std::vector<rt::Dynamic> values, rt::Dynamic more = rt::Dynamic(true)) {
    // Both functions share this one list: what next removes, hasNext must see as gone. Calling
    // next with nothing left is not allowed, since front() on an empty vector is undefined.
    auto left = std::make_shared<std::vector<rt::Dynamic>>(std::move(values));
    auto o = rt::make<rt::AnonObj>();
    o->set("hasNext", rt::makeFunction([left, more](rt::Args) { return left->empty() ? rt::Dynamic(false) : more; }));
    o->set("next", rt::makeFunction([left](rt::Args) {
               rt::Dynamic v = left->front();
               left->erase(left->begin());
               return v;
           }));
    return rt::Dynamic(o);
}

// Entries from a map walk become "key=value", so one expected string can describe them as well as
// plain items.
std::string shown(const rt::Dynamic& item) {
    if (auto* e = item.as<Entry>()) return rt::toText(e->key).str() + "=" + rt::toText(e->value).str();
    return rt::toText(item).str();
}

// The items as "a,b", walked by type or through hasNext and next by name, as a script does.
std::string walked(const rt::Dynamic& it, bool byName) {
    std::string out;
    auto add = [&out](const rt::Dynamic& item) { out += (out.empty() ? "" : ",") + shown(item); };
    if (!byName)
        for (const rt::Dynamic& item : rt::NativeIterator::drain(it)) add(item);
    else
        while (rt::toBool(rt::callMethod(it, "hasNext", {}))) add(rt::callMethod(it, "next", {}));
    return out;
}

rt::Dynamic bucketIterator() {
    // One bucket as a map walk meets it: two parallel arrays in which a key and its value share an
    // index, here 1 with "a" and 2 with "b".
    auto bucket = rt::make<Values>();
    bucket->keys = rt::makeArray({1, 2});
    bucket->values = rt::makeArray({"a", "b"});
    return iteratorOf(array({rt::Dynamic(bucket)}));
}

}  // namespace

// C++ walks each of these by type (no iterator of the engine is left to be called by name),
// and gets the items a script gets from its next.
TEST(IteratorsTest, EngineIteratorsWalkByTypeAsScriptsDoByName) {
    // Each row holds a factory instead of an iterator, because a walk uses its iterator up and
    // three checks each need a fresh one.
    const struct {
        const char* name;
        std::function<rt::Dynamic()> make;
        const char* items;
    } cases[] = {
        {"CompoundIterator",
         [] { return rt::Dynamic(rt::make<CompoundIterator>(iteratorOf(array({iteratorOf(array({1, 2}))})))); },
         "1,2"},
        {"CompoundIterator2", [] { return rt::Dynamic(CompoundIterator2::make(array({array({3}), array({4})}))); },
         "3,4"},
        {"DoubleIterator",
         [] { return rt::Dynamic(rt::make<DoubleIterator>(iteratorOf(array({5})), queueIterator({6}))); }, "5,6"},
        {"NullIterator", [] { return rt::Dynamic(rt::make<NullIterator>()); }, ""},
        {"DequeueIterator", [] { return queueIterator({7, 8}); }, "7,8"},
        {"VectorIterator", [] { return rt::Dynamic(rt::make<VectorIterator>(rt::makeArray({9, "x"}))); }, "9,x"},
        {"MapIterator", [] { return rt::Dynamic(rt::make<MapIterator>(bucketIterator())); }, "1=a,2=b"},
    };
    // Calling hasNext and next by name needs the classes registered; DequeueIterator is missing
    // here because queueIterator registers it.
    rt::registerClass<CompoundIterator>();
    rt::registerClass<CompoundIterator2>();
    rt::registerClass<DoubleIterator>();
    rt::registerClass<NullIterator>();
    rt::registerClass<VectorIterator>();
    rt::registerClass<MapIterator>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null result means the runtime recognises the object as an iterator it can walk by
        // type.
        EXPECT_NE(rt::NativeIterator::of(c.make()), nullptr);
        EXPECT_EQ(walked(c.make(), false), c.items);
        EXPECT_EQ(walked(c.make(), true), c.items);
    }
}

// The joining iterators take a script's own iterators wherever they take one: as the
// outer, as the inner ones, as the buckets' walk.
TEST(IteratorsTest, ScriptIteratorsInsideTheJoiningIterators) {
    // The script iterator comes first and the runtime's second, so the join has to switch from one
    // kind to the other in the middle.
    auto inner = rt::make<CompoundIterator>(iteratorOf(array({scriptIterator({1, 2}), iteratorOf(array({3}))})));
    EXPECT_EQ(walked(rt::Dynamic(inner), false), "1,2,3");
    auto outer = rt::make<CompoundIterator>(scriptIterator({iteratorOf(array({4})), scriptIterator({5})}));
    EXPECT_EQ(walked(rt::Dynamic(outer), false), "4,5");
    auto outer2 = rt::make<CompoundIterator2>(scriptIterator({array({6}), array({7})}));
    EXPECT_EQ(walked(rt::Dynamic(outer2), false), "6,7");
    auto both = rt::make<DoubleIterator>(scriptIterator({8}), scriptIterator({9}));
    EXPECT_EQ(walked(rt::Dynamic(both), false), "8,9");
    auto bucket = rt::make<Values>();
    bucket->keys = rt::makeArray({1});
    bucket->values = rt::makeArray({"a"});
    auto map = rt::make<MapIterator>(scriptIterator({rt::Dynamic(bucket)}));
    EXPECT_EQ(walked(rt::Dynamic(map), false), "1=a");

    // Their reading of a script's hasNext: a Bool true goes on, anything else ends.
    auto numbered = rt::make<DoubleIterator>(scriptIterator({1}, rt::Dynamic(1)), iteratorOf(array({2})));
    EXPECT_EQ(walked(rt::Dynamic(numbered), false), "2");
}

TEST(IteratorsTest, CompoundIteratorJoinsInnerIterators) {
    // The empty inner iterator and the null one are both skipped; neither ends the walk before the
    // queue's 3.
    rt::Dynamic outer = array({iteratorOf(array({1, 2})), iteratorOf(array({})), rt::Dynamic(), queueIterator({3})});
    auto it = rt::make<CompoundIterator>(iteratorOf(outer));
    EXPECT_TRUE(it->current.isNull());  // nothing fetched before the first question
    EXPECT_TRUE(it->hasNext());
    EXPECT_TRUE(it->hasNext());  // asking twice does not skip
    EXPECT_EQ(drain(*it), (std::vector<int32_t>{1, 2, 3}));
    // Past the end, next keeps to null instead of throwing.
    EXPECT_TRUE(it->next().isNull());

    // The make function takes the array itself, whereas the constructor above was given an
    // iterator over it.
    auto made = CompoundIterator::make(array({iteratorOf(array({4})), iteratorOf(array({5, 6}))}));
    EXPECT_EQ(made->next().asInt(), 4);  // next without hasNext
    EXPECT_EQ(drain(*made), (std::vector<int32_t>{5, 6}));

    auto empty = rt::make<CompoundIterator>(iteratorOf(array({})));
    EXPECT_FALSE(empty->hasNext());
    EXPECT_TRUE(empty->next().isNull());
}

TEST(IteratorsTest, NullElementEndsTheJoinedSequence) {
    // Null as an element differs from null as an inner iterator: it looks the same as "nothing
    // left", so the walk stops after 1 and never reaches 2.
    auto it = rt::make<CompoundIterator>(iteratorOf(array({iteratorOf(array({1, rt::Dynamic(), 2}))})));
    EXPECT_EQ(drain(*it), (std::vector<int32_t>{1}));
}

TEST(IteratorsTest, CompoundIterator2JoinsIterablesAndFetchesAhead) {
    // The elements here are iterables, not iterators; the class asks each one for its iterator
    // itself. The empty array in the middle is passed over.
    auto it = CompoundIterator2::make(array({array({"a"}), array({}), array({"b"})}));
    EXPECT_EQ(it->current.asString().str(), "a");  // fetched by the constructor
    std::vector<std::string> got;
    while (it->hasNext()) got.push_back(it->next().asString().str());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(it->next().isNull());

    // A null iterable is the caller's error, already in the constructor.
    EXPECT_THROW(rt::make<CompoundIterator2>(iteratorOf(array({rt::Dynamic(), array({1})}))), rt::ScriptException);
    // A null outer iterator fails at construction as well, because the first item is fetched
    // there.
    EXPECT_THROW(rt::make<CompoundIterator2>(rt::Dynamic()), rt::ScriptException);
}

TEST(IteratorsTest, DoubleIteratorDrainsFirstThenSecond) {
    // The second iterator may be null, in which case the walk ends with the first.
    auto onlyFirst = rt::make<DoubleIterator>(iteratorOf(array({1, 2})), rt::Dynamic());
    EXPECT_EQ(drain(*onlyFirst), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(onlyFirst->next().isNull());

    auto emptyFirst = rt::make<DoubleIterator>(iteratorOf(array({})), queueIterator({7, 8}));
    // The constructor already fetches an item, and with an empty first iterator it has to move on
    // to the second to find the 7.
    EXPECT_EQ(emptyFirst->current.asInt(), 7);
    EXPECT_EQ(drain(*emptyFirst), (std::vector<int32_t>{7, 8}));
    // Once the walk is over, the second iterator is no longer held.
    EXPECT_TRUE(emptyFirst->second.isNull());

    auto both = rt::make<DoubleIterator>(iteratorOf(array({1})), iteratorOf(array({2, 3})));
    EXPECT_EQ(drain(*both), (std::vector<int32_t>{1, 2, 3}));

    // Only the second may be missing; a null first iterator throws.
    EXPECT_THROW(rt::make<DoubleIterator>(rt::Dynamic(), rt::Dynamic()), rt::ScriptException);
}

TEST(IteratorsTest, EmptyInstancesFetchNothing) {
    rt::registerClass<CompoundIterator2>();
    rt::registerClass<DoubleIterator>();
    // An empty instance is made without running the constructor. Both constructors throw when
    // given null iterators, so success here shows that neither was run.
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
    // Null is an ordinary content for a Pair and is kept as such.
    auto empty = rt::make<Pair>(rt::Dynamic(), rt::Dynamic());
    EXPECT_TRUE(empty->first.isNull());
    EXPECT_TRUE(empty->second.isNull());
}
