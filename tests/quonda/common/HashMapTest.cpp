#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/common/Entry.h"
#include "quonda/common/HashMap.h"
#include "quonda/common/MapIterator.h"
#include "quonda/common/Values.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using namespace quonda::common;

namespace {

// A key the way scripts and the input classes make them: it names a thing by `id` and
// offers hashCode and equals by name. Equal ids are the same key whatever the hash says.
rt::Dynamic key(int32_t id, int32_t hash) {
    auto k = rt::make<rt::AnonObj>();
    k->set("id", id);
    k->set("hashCode", rt::makeFunction([hash](rt::Args) { return rt::Dynamic(hash); }, 0));
    k->set("equals", rt::makeFunction(
                         [id](rt::Args a) {
                             auto* other = a[0].as<rt::AnonObj>();
                             return rt::Dynamic(other && other->get("id").asInt() == id);
                         },
                         1));
    return rt::Dynamic(k);
}

int32_t idOf(const rt::Dynamic& k) {
    return k.as<rt::AnonObj>()->get("id").asInt();
}

std::vector<std::pair<int32_t, std::string>> pairs(HashMap& m) {
    std::vector<std::pair<int32_t, std::string>> out;
    auto it = m.iterator();
    while (it->hasNext()) {
        auto e = it->next();
        out.emplace_back(idOf(e->key), e->value.asString().str());
    }
    return out;
}

class HashMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Buckets are reached by name through the iterator: register the classes.
        rt::registerClass<Values>();
        rt::registerClass<Entry>();
        rt::registerClass<MapIterator>();
        rt::registerClass<HashMap>();
    }
};

}  // namespace

TEST_F(HashMapTest, EqualKeysFindOneEntry) {
    auto m = rt::make<HashMap>();
    rt::Dynamic first = key(1, 10);
    EXPECT_TRUE(m->get(first).isNull());
    m->set(first, "a");
    m->set(key(1, 10), "b");  // another object, same key
    EXPECT_EQ(m->get(key(1, 10)).asString().str(), "b");
    auto e = m->iterator()->next();
    EXPECT_EQ(e->key.asObject(), first.asObject());  // the first key object stays
    EXPECT_EQ(m->map->size(), 1u);

    m->set(key(2, 20), rt::Dynamic());
    EXPECT_TRUE(m->get(key(2, 20)).isNull());  // a stored null reads like absence
    EXPECT_TRUE(m->get(key(3, 30)).isNull());
    // Equal, but another hash code: a different entry.
    m->set(key(1, 11), "c");
    EXPECT_EQ(m->get(key(1, 10)).asString().str(), "b");
    EXPECT_EQ(m->get(key(1, 11)).asString().str(), "c");
}

TEST_F(HashMapTest, CollidingKeysShareABucket) {
    auto m = rt::make<HashMap>();
    m->set(key(1, 5), "one");
    m->set(key(2, 5), "two");
    m->set(key(3, 5), "three");
    EXPECT_EQ(m->map->size(), 1u);
    EXPECT_EQ(m->get(key(2, 5)).asString().str(), "two");
    m->remove(key(1, 5));
    EXPECT_EQ(m->get(key(2, 5)).asString().str(), "two");
    EXPECT_TRUE(m->get(key(1, 5)).isNull());
    m->set(key(1, 5), "again");
    EXPECT_EQ(pairs(*m), (std::vector<std::pair<int32_t, std::string>>{{2, "two"}, {3, "three"}, {1, "again"}}));

    m->remove(key(9, 5));  // absent: nothing happens
    m->remove(key(9, 6));
    EXPECT_EQ(pairs(*m).size(), 3u);
    for (int id : {2, 3, 1}) m->remove(key(id, 5));
    EXPECT_EQ(m->map->size(), 0u);  // the emptied bucket is dropped
}

TEST_F(HashMapTest, ReverseLookUp) {
    auto m = rt::make<HashMap>();
    rt::Dynamic a = key(1, 7), b = key(2, 3), c = key(3, 7);
    m->set(a, "jump");
    m->set(b, "jump");
    m->set(c, "fire");
    EXPECT_EQ(m->getKey(std::string("jump")).asObject(), a.asObject());  // first bucket, lowest index
    EXPECT_EQ(m->getKey("fire").asObject(), c.asObject());
    EXPECT_TRUE(m->getKey("run").isNull());
    m->set(key(4, 1), 2);
    EXPECT_EQ(idOf(m->getKey(2.0)), 4);  // numbers by value
}

TEST_F(HashMapTest, CloneSharesKeysButNotBuckets) {
    auto m = rt::make<HashMap>();
    rt::Dynamic a = key(1, 1);
    m->set(a, "x");
    m->set(key(2, 1), "y");
    auto c = m->clone();
    c->set(key(3, 1), "z");
    c->remove(key(1, 1));
    m->set(key(2, 1), "changed");
    EXPECT_EQ(pairs(*m), (std::vector<std::pair<int32_t, std::string>>{{1, "x"}, {2, "changed"}}));
    EXPECT_EQ(pairs(*c), (std::vector<std::pair<int32_t, std::string>>{{2, "y"}, {3, "z"}}));
    EXPECT_EQ(c->iterator()->next()->key.asObject(), m->getKey("changed").asObject());  // same key object
    c->clear();
    EXPECT_EQ(pairs(*m).size(), 2u);
}

TEST_F(HashMapTest, IteratorKeepsTheBucketsListedAtItsStart) {
    auto m = rt::make<HashMap>();
    EXPECT_FALSE(m->iterator()->hasNext());
    m->set(key(1, 1), "a");
    m->set(key(2, 2), "b");
    auto it = m->iterator();
    m->set(key(3, 3), "new bucket");  // not listed
    m->set(key(4, 2), "joins a listed bucket");
    m->clear();  // the walk goes on over the old buckets
    std::vector<int32_t> ids;
    while (it->hasNext()) ids.push_back(idOf(it->next()->key));
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_FALSE(m->iterator()->hasNext());
    EXPECT_THROW(it->next(), rt::ScriptException);  // past the end
}

TEST_F(HashMapTest, KeysWithoutTheContractFailBeforeAnyChange) {
    auto m = rt::make<HashMap>();
    EXPECT_THROW(m->set(rt::Dynamic(), 1), rt::ScriptException);
    auto noHash = rt::make<rt::AnonObj>();
    EXPECT_THROW(m->set(rt::Dynamic(noHash), 1), rt::ScriptException);
    auto noEquals = rt::make<rt::AnonObj>();
    noEquals->set("hashCode", rt::makeFunction([](rt::Args) { return rt::Dynamic(4); }, 0));
    m->set(rt::Dynamic(noEquals), 1);  // an empty bucket asks nothing
    EXPECT_THROW(m->set(rt::Dynamic(noEquals), 2), rt::ScriptException);
    auto it = m->iterator();
    EXPECT_EQ(it->next()->value.asInt(), 1);
    EXPECT_FALSE(it->hasNext());
}

TEST_F(HashMapTest, BucketOperations) {
    auto v = rt::make<Values>();
    v->set(key(1, 0), "a");
    v->set(key(2, 0), "b");
    EXPECT_EQ(v->get(key(2, 0)).asString().str(), "b");
    EXPECT_FALSE(v->remove(key(9, 0)));
    EXPECT_FALSE(v->remove(key(1, 0)));  // removed, but not empty yet
    EXPECT_TRUE(v->remove(key(2, 0)));
    EXPECT_EQ(v->keys->items.size(), v->values->items.size());
    auto e = rt::make<Entry>(1, "v");
    EXPECT_EQ(e->key.asInt(), 1);
    EXPECT_EQ(e->value.asString().str(), "v");
}

TEST_F(HashMapTest, ReverseLookUpSurvivesAValueThatReplacesTheBucketArrays) {
    // A value's toString runs while getKey compares it with a text and swaps the bucket's
    // arrays; the scan goes on over the arrays it started with.
    auto v = rt::make<Values>();
    auto swapper = rt::make<rt::AnonObj>();
    Values* bucket = v.get();
    swapper->set("toString", rt::makeFunction(
                                 [bucket](std::span<const rt::Dynamic>) {
                                     bucket->values = rt::makeArray({});
                                     bucket->keys = rt::makeArray({});
                                     return rt::Dynamic("no");
                                 },
                                 0));
    v->keys->items = {rt::Dynamic("k1"), rt::Dynamic("k2")};
    v->values->items = {rt::Dynamic(swapper), rt::Dynamic("x")};
    EXPECT_EQ(rt::toText(v->getKey(rt::Dynamic("x"))).view(), "k2");
}
