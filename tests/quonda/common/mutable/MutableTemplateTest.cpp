/*
 * Checks templates that fill placeholders in a source text from a map. In MutableTemplate the
 * map's entries are themselves values whose current text is read; in MutableTemplateStatic they
 * are plain texts. Both compute on get() and keep the result. An observed template hears changes
 * of its source text but not of the map's values, so a new value shows up only at the next
 * computation.
 */
#include "quonda/common/mutable/MutableTemplate.h"

#include <gtest/gtest.h>

#include "Recorder.h"
#include "quonda/common/mutable/MutableTemplateStatic.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/event/Register.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::common::mutable_ {
namespace {

using testing::Recorder;

// Writes the field without set(), so no event is sent while a test is being prepared.
rt::Ref<Mutable> holdingValue(rt::Dynamic v) {
    auto m = rt::make<Mutable>();
    m->value = std::move(v);
    return m;
}

class MutableTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    // Derived values and their sources hold each other while observed.
    void TearDown() override { rt::Collector::collect(); }
};

TEST_F(MutableTemplateTest, PlaceholdersTakeTheTextsOfTheirValues) {
    struct Case {
        const char* source;
        rt::Dynamic gold;
        const char* filled;
    };
    // Every occurrence of a key is replaced, so "{gold}/{gold}" with 2 gives "2/2". A null value
    // fills in as empty text and not as "null".
    const Case cases[] = {
        {"Gold: {gold} of {max}", rt::Dynamic(25), "Gold: 25 of 100"},
        {"{gold}/{gold}", rt::Dynamic(2), "2/2"},
        {"Gold: {gold}!", {}, "Gold: !"},
        {"No placeholder", rt::Dynamic(1), "No placeholder"},
        {"{gold", rt::Dynamic(1), "{gold"},
    };
    for (const auto& c : cases) {
        auto map = rt::make<rt::StringMap>();
        // The braces are part of the key, which is matched as plain text; that is why the unclosed
        // "{gold" stays as it is.
        map->set(rt::String("{gold}"), rt::Dynamic(holdingValue(c.gold)));
        map->set(rt::String("{max}"), rt::Dynamic(holdingValue(rt::Dynamic(100))));
        auto t = rt::make<MutableTemplate>(holdingValue(rt::Dynamic(c.source)), map);
        EXPECT_EQ(rt::toText(t->get()).str(), c.filled) << c.source;
    }
}

TEST_F(MutableTemplateTest, FollowsTheSourceTextButNotTheValues) {
    auto source = holdingValue(rt::Dynamic("Gold: {gold}"));
    auto gold = holdingValue(rt::Dynamic(1));
    auto map = rt::make<rt::StringMap>();
    map->set(rt::String("{gold}"), rt::Dynamic(gold));
    auto t = rt::make<MutableTemplate>(source, map);
    Recorder r;
    r.listen(*t);
    ASSERT_EQ(r.count(), 1u);
    EXPECT_EQ(rt::toText(t->get()).str(), "Gold: 1");
    gold->set(rt::Dynamic(2));
    // No event and no new text: the template is not registered on the values in its map. The next
    // change of the source recomputes everything and picks up the 2 along with the new wording.
    EXPECT_EQ(r.count(), 1u);
    EXPECT_EQ(rt::toText(t->get()).str(), "Gold: 1");
    source->set(rt::Dynamic("Or: {gold}"));
    EXPECT_EQ(r.count(), 2u);
    EXPECT_EQ(rt::toText(t->get()).str(), "Or: 2");
}

TEST_F(MutableTemplateTest, ReplacementsAreMadeInTheMapsOrder) {
    // A replacement holdingValue a key handled later is replaced again; one handled earlier is not.
    auto map = rt::make<rt::StringMap>();
    map->set(rt::String("{a}"), rt::Dynamic("{b}"));
    map->set(rt::String("{b}"), rt::Dynamic("{a}"));
    auto t = rt::make<MutableTemplateStatic>(holdingValue(rt::Dynamic("{a}|{b}")), map);
    // Handling {a} first turns "{a}|{b}" into "{b}|{b}", and handling {b} then turns both parts
    // into {a}. The opposite order would end in "{b}|{b}".
    EXPECT_EQ(rt::toText(t->get()).str(), "{a}|{a}");
}

TEST_F(MutableTemplateTest, TheStaticKindShowsItsTitleAsItsText) {
    auto map = rt::make<rt::StringMap>();
    map->set(rt::String("{n}"), rt::Dynamic("3"));
    map->set(rt::String("{gone}"), rt::Dynamic());
    auto t = rt::make<MutableTemplateStatic>(holdingValue(rt::Dynamic("{n} items{gone}")), map);
    // Without a title, toString falls back to the filled text, in which the null entry for {gone}
    // leaves nothing behind.
    EXPECT_EQ(t->toString().str(), "3 items");
    t->string_ = rt::String("items_title");
    EXPECT_EQ(t->toString().str(), "items_title");
    // The title affects only the conversion to text; get() still returns the filled template.
    EXPECT_EQ(rt::toText(t->get()).str(), "3 items");
    EXPECT_EQ(rt::toText(rt::Dynamic(t)).str(), "items_title");
}

TEST_F(MutableTemplateTest, BrokenPartsAreNullReferencesAndNothingIsCached) {
    auto map = rt::make<rt::StringMap>();
    map->set(rt::String("{x}"), rt::Dynamic("not a value"));
    auto t = rt::make<MutableTemplate>(holdingValue(rt::Dynamic("{x}")), map);
    testsupport::expectScriptError([&] { t->get(); }, "Null Object Reference");
    // The template shares this map with the test, so a corrected entry is visible to it. The read
    // below succeeds because the failed one stored no result.
    map->set(rt::String("{x}"), rt::Dynamic(holdingValue(rt::Dynamic(5))));
    EXPECT_EQ(rt::toText(t->get()).str(), "5");
    auto noMap = rt::make<MutableTemplate>(holdingValue(rt::Dynamic("{x}")), nullptr);
    testsupport::expectScriptError([&] { noMap->get(); }, "Null Object Reference");
}

TEST_F(MutableTemplateTest, MadeByName) {
    auto map = rt::make<rt::StringMap>();
    map->set(rt::String("{x}"), rt::Dynamic("y"));
    const auto* info = rt::ClassRegistry::find("com.brellwick.quonda.common.mutable.MutableTemplateStatic");
    ASSERT_NE(info, nullptr);
    const rt::Dynamic t = rt::createInstance(
        info, std::vector<rt::Dynamic>{rt::Dynamic(holdingValue(rt::Dynamic("{x}!"))), rt::Dynamic(map)});
    EXPECT_EQ(rt::toText(rt::callMethod(t, "get", {})).str(), "y!");
    // By name, the title is the member "__string", which sets what toString returns just as
    // string_ does in C++.
    rt::writeMember(t, "__string", rt::Dynamic("title"), false);
    EXPECT_EQ(rt::toText(rt::callMethod(t, "toString", {})).str(), "title");
    // For the non-static kind only its registration is checked here, not its creation.
    EXPECT_NE(rt::ClassRegistry::find("com.brellwick.quonda.common.mutable.MutableTemplate"), nullptr);
}

}  // namespace
}  // namespace quonda::common::mutable_
