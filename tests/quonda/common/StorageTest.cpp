/*
 * Checks how a record and its entries behave together: a record makes an entry when a key is first
 * asked for, and passes the entry's changes on to its own listeners. RecordLog and keysOf turn
 * events and keys into lists of text that the tests compare. The tests go from making and hearing
 * entries to emptying, copying and comparing records, and then to the same calls made by name
 * through the class registry. Logs are attached after the set-up steps where those must not show
 * in the result.
 */
#include "quonda/common/Storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/StorageEvent.h"
#include "quonda/event/Register.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::common {
namespace {

// "id:old" for every StorageEvent a record dispatches.
struct RecordLog {
    // Shared with the listener, which holds its own reference, so an event that arrives after the
    // log has gone still writes to a live list.
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    explicit RecordLog(Storage& s) {
        s.addEventListener(rt::String("updated"), rt::makeFunction([l = lines](rt::Args a) {
                               auto* e = a[0].as<StorageEvent>();
                               // The object is the old value: setting x from 1 to 2 logs "x:1". An
                               // event of another class is logged as a plain phrase, so the
                               // comparison fails with a readable line instead of a crash.
                               l->push_back(e ? e->id.str() + ":" + rt::toText(e->object).str() : "not a StorageEvent");
                               return rt::Dynamic();
                           }));
    }
};

// Lists keys whether or not their entries hold data, in the order the iterator gives them; the
// comparisons below depend on that order.
std::vector<std::string> keysOf(Storage& s) {
    std::vector<std::string> out;
    auto it = s.keys();
    while (it->hasNext()) out.push_back(rt::toText(it->next()).str());
    return out;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    void TearDown() override { rt::Collector::collect(); }
};

TEST_F(StorageTest, GetMakesOneEntryPerKey) {
    auto s = rt::make<Storage>();
    auto x = s->get("x");
    // Compares references, not contents: both calls must return the same entry.
    EXPECT_EQ(s->get("x"), x);
    EXPECT_EQ(x->id.str(), "x");
    EXPECT_EQ(keysOf(*s), std::vector<std::string>{"x"});
    EXPECT_TRUE(s->isEmpty());
    // Something put in the map by name that is no entry is replaced by one.
    s->data_->set(rt::String("y"), rt::Dynamic(5));
    // The 5 doesn't turn into the entry's value; the new entry starts out empty.
    EXPECT_FALSE(s->get("y")->hasData());
}

TEST_F(StorageTest, EntryChangesReachTheRecordsListeners) {
    auto s = rt::make<Storage>();
    RecordLog log(*s);
    s->get("x")->setInt(rt::Dynamic(1));
    s->get("x")->setInt(rt::Dynamic(2));
    // Setting the value it already has is no change, so three calls leave two lines in the log.
    s->get("x")->setInt(rt::Dynamic(2));
    EXPECT_EQ(*log.lines, (std::vector<std::string>{"x:null", "x:1"}));
    // The record hears inside the entry's dispatch: after its listeners above priority 0,
    // and not at all when one of them cancels.
    auto x = s->get("x");
    x->addEventListener(rt::String("updated"), rt::makeFunction([](rt::Args a) {
                            rt::callMethod(a[0], "cancel", {});
                            return rt::Dynamic();
                        }),
                        1);
    // The listener at priority 1 runs ahead of the record and cancels the event, so the log stays
    // at two lines although the value given is new.
    x->setInt(rt::Dynamic(3));
    EXPECT_EQ(log.lines->size(), 2u);
}

// The record hears an entry's change before the entry's own listeners of priority 0,
// whichever of the two started listening first.
TEST_F(StorageTest, TheRecordHearsFirstWhoeverListensFirst) {
    // Runs with both orders of listening and expects the same result from each. The entry is made
    // before either listener is added.
    for (bool recordFirst : {true, false}) {
        auto s = rt::make<Storage>();
        auto x = s->get("x");
        std::vector<std::string> order;
        auto entryListener = rt::makeFunction([&](rt::Args) {
            order.push_back("entry");
            return rt::Dynamic();
        });
        auto recordListener = rt::makeFunction([&](rt::Args) {
            order.push_back("record");
            return rt::Dynamic();
        });
        if (recordFirst) s->addEventListener(rt::String("updated"), recordListener);
        x->addEventListener(rt::String("updated"), entryListener);
        if (!recordFirst) s->addEventListener(rt::String("updated"), recordListener);
        x->setInt(rt::Dynamic(1));
        EXPECT_EQ(order, (std::vector<std::string>{"record", "entry"})) << recordFirst;
    }
}

TEST_F(StorageTest, AnEntryOutlivesItsRecord) {
    rt::Ref<Data> kept;
    {
        auto s = rt::make<Storage>();
        // From here on the test holds the entry alone; the block's end gives up its reference to
        // the record.
        kept = s->get("x");
        kept->setInt(rt::Dynamic(1));
    }
    // Gives the collector the chance to take the record back before the entry is used again, so a
    // link from the entry to a dead record would show here.
    rt::Collector::collect();
    std::vector<std::string> heard;
    kept->addEventListener(rt::String("updated"), rt::makeFunction([&](rt::Args) {
                               heard.push_back("x");
                               return rt::Dynamic();
                           }));
    // Must differ from the 1 set above, as an equal value would send no event and the count would
    // stay 0.
    kept->setInt(rt::Dynamic(2));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(StorageTest, EmptyDataKeepsTheEntriesAndTellsOnlyChangedOnes) {
    auto s = rt::make<Storage>();
    s->get("a")->setString(rt::Dynamic("v"));
    s->get("b");
    // Attached after "a" is set, so the log shows the emptying alone. Entry "b" has nothing to
    // lose and sends nothing.
    RecordLog log(*s);
    s->emptyData();
    EXPECT_EQ(*log.lines, std::vector<std::string>{"a:v"});
    EXPECT_EQ(keysOf(*s), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(s->isEmpty());
}

TEST_F(StorageTest, CopyWithAndWithoutClearing) {
    auto other = rt::make<Storage>();
    other->get("a")->setInt(rt::Dynamic(1));
    other->get("empty");
    other->get("o")->setObject()->get("n")->setInt(rt::Dynamic(2));

    auto kept = rt::make<Storage>();
    kept->get("mine")->setInt(rt::Dynamic(7));
    kept->get("empty")->setInt(rt::Dynamic(8));
    // Without clearing, keys the source lacks stay as they are, and so do keys whose source entry
    // is empty: "empty" keeps its 8.
    kept->copy(other.get(), false);
    EXPECT_EQ(kept->get("mine")->getInt().asInt(), 7);
    EXPECT_EQ(kept->get("empty")->getInt().asInt(), 8);
    EXPECT_EQ(kept->get("a")->getInt().asInt(), 1);
    // Nested records are copies, not shared.
    EXPECT_NE(kept->get("o")->getObject(), other->get("o")->getObject());
    EXPECT_EQ(kept->get("o")->getObject()->get("n")->getInt().asInt(), 2);

    auto cleared = rt::make<Storage>();
    cleared->get("mine")->setInt(rt::Dynamic(7));
    // Clears by default, so "mine" loses its 7 even though the source has no such key.
    cleared->copy(other.get());
    EXPECT_FALSE(cleared->get("mine")->hasData());
    EXPECT_EQ(cleared->get("a")->getInt().asInt(), 1);

    // A null source is a null reference, after the clearing.
    testsupport::expectScriptError([&] { cleared->copy(nullptr); }, "Null Object Reference");
    // The failed call has still cost the record its contents, "a" and "o" included; a caller can't
    // count on them after a null source.
    EXPECT_TRUE(cleared->isEmpty());
}

TEST_F(StorageTest, IsComparesTheEntriesThatHoldData) {
    auto rec = [](std::vector<std::pair<const char*, int>> ints) {
        auto s = rt::make<Storage>();
        for (auto [k, v] : ints) s->get(k)->setInt(rt::Dynamic(v));
        return s;
    };
    auto a = rec({{"a", 1}});
    auto aWithEmpty = rec({{"a", 1}});
    aWithEmpty->get("b");
    EXPECT_TRUE(a->is(aWithEmpty.get()));
    EXPECT_TRUE(aWithEmpty->is(a.get()));
    EXPECT_FALSE(a->is(rt::make<Storage>().get()));
    // Asked from both sides: the empty record has no entry of its own to compare, so it must also
    // notice data that the other alone holds.
    EXPECT_FALSE(rt::make<Storage>()->is(a.get()));
    EXPECT_FALSE(a->is(rec({{"a", 2}}).get()));
    EXPECT_TRUE(rt::make<Storage>()->is(rt::make<Storage>().get()));
    auto withObject = rec({});
    withObject->get("o")->setObject();
    // A record that holds a nested record doesn't equal even itself, so this comparison can't
    // stand in for an identity test.
    EXPECT_FALSE(withObject->is(withObject.get()));
    // Comparing makes no entries.
    EXPECT_EQ(keysOf(*a), std::vector<std::string>{"a"});
}

TEST_F(StorageTest, AsDynamicViewsEveryKey) {
    auto s = rt::make<Storage>();
    s->get("a")->setInt(rt::Dynamic(1));
    s->get("b");
    s->get("c")->setObject()->get("d")->setString(rt::Dynamic("x"));
    // Unlike a comparison, the view includes empty entries, as null, and nested records appear as
    // nested maps.
    EXPECT_EQ(rt::toText(rt::Dynamic(s->asDynamic())).str(), "{ a => 1, b => null, c => { d => x } }");
}

TEST_F(StorageTest, ARecordSpeaksWithItsNameEntry) {
    auto s = rt::make<Storage>();
    RecordLog log(*s);
    auto name = s->getSpeakerName();
    // The speaker name is the "name" entry itself, not a copy, so the reference taken before the
    // name was set shows "Ada" afterwards.
    EXPECT_EQ(name.get(), s->get("name").get());
    s->get("name")->setString(rt::Dynamic("Ada"));
    // One line also shows that making the entry sent no event; the single change is from null to
    // the name.
    EXPECT_EQ(*log.lines, std::vector<std::string>{"name:null"});
    EXPECT_EQ(rt::toText(name->get()).str(), "Ada");
    s->beginSpeak();
    s->endSpeak(true);
    EXPECT_TRUE(s->getPos().isNull());
}

TEST_F(StorageTest, ReachableByName) {
    const rt::Dynamic s =
        rt::createInstance(rt::ClassRegistry::find("com.brellwick.quonda.common.Storage"), rt::Args());
    const rt::Dynamic entry = rt::callMethod(s, "get", std::vector<rt::Dynamic>{rt::Dynamic("k")});
    rt::callMethod(entry, "setInt", std::vector<rt::Dynamic>{rt::Dynamic(3)});
    const rt::Dynamic copy =
        rt::createInstance(rt::ClassRegistry::find("com.brellwick.quonda.common.Storage"), rt::Args());
    rt::callMethod(copy, "copy", std::vector<rt::Dynamic>{s});  // clearing by default
    // Holds although the two records share no entries, since the comparison goes by contents.
    EXPECT_TRUE(rt::callMethod(copy, "is", std::vector<rt::Dynamic>{s}).asBool());
    EXPECT_EQ(rt::toText(rt::callMethod(s, "asDynamic", {})).str(), "{ k => 3 }");
    // __data written by name with something that is no map stores null.
    rt::writeMember(copy, "__data", rt::Dynamic(4), false);
    EXPECT_TRUE(rt::readMember(copy, "__data", false).isNull());
    // With no map, get fails instead of making a new one, so the record can't be used until a map
    // is put back.
    testsupport::expectScriptError([&] { rt::callMethod(copy, "get", std::vector<rt::Dynamic>{rt::Dynamic("k")}); },
                                   "Null Object Reference");
    // The arguments are the event type, the entry's id and the old value, the last two read back
    // below as id and object.
    const rt::Dynamic event =
        rt::createInstance(rt::ClassRegistry::find("com.brellwick.quonda.common.StorageEvent"),
                           std::vector<rt::Dynamic>{rt::Dynamic("updated"), rt::Dynamic("k"), rt::Dynamic(1)});
    EXPECT_EQ(rt::toText(rt::readMember(event, "id", false)).str(), "k");
    EXPECT_EQ(rt::readMember(event, "object", false).asInt(), 1);
}

}  // namespace
}  // namespace quonda::common
