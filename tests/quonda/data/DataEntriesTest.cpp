/*
 * Drives the store of game data entries, mostly by handing it one XML element at a time and
 * looking at the result. An entry can be read by id or through the order list of its type, and
 * many tests compare the two, since a redefinition must change the value without moving its slot.
 * Inheritance, scripts and lookups are checked through the console lines the fixture collects, so
 * the order and number of those lines matter. Tests that need a whole mod write one to the
 * fixture's folder and run a full load instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "platform/Xml.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

// Adds short ways to store an element and to read back its value, attributes and position. They
// share the static state of ModHandler, which the base fixture resets around each test, so entries
// stored earlier in a test stay visible to its later steps.
class DataEntriesTest : public DataFixture {
protected:
    // Stores the element of the text as an entry of the type, with an optional kind script.
    void store(const std::string& xml, const std::string& type = "item", const std::string& script = "") {
        rt::Ref<platform::Xml> e = platform::Xml::parse(xml)->firstElement();
        script::ExprPtr init;
        // Without a script init stays null, and the entry is stored with no kind script at all.
        if (!script.empty())
            init = ModHandler::getExprTree(platform::Xml::parse("<data>" + script + "</data>")->firstElement(), "s");
        ModHandler::parseDataExpr(rt::String(type), init, e, "data/core/");
    }
    // Passes false so that a failed lookup prints nothing, which keeps the captured lines to what
    // the test itself caused.
    static rt::Dynamic entry(const std::string& id, const std::string& type = "item") {
        return ModHandler::getData(rt::String(type), rt::String(id), false);
    }
    // Reads through the entry's xml view, so merged attributes are included. A missing attribute
    // comes back as the text "null", which the tests compare against.
    static std::string attr(const std::string& id, const std::string& name) {
        auto* view = rt::readMember(entry(id), "xml", false).as<quonda::eventscript::IXml>();
        return rt::toText(rt::Dynamic(view->get(rt::String(name)))).str();
    }
    // Lists the id held by the value in each slot, not the id it was stored under, so an alias
    // shows up under the id of the entry it shares. The type must already have entries, because
    // getDataArray gives null for an undeclared one.
    static std::vector<std::string> orderIds(const std::string& type = "item") {
        std::vector<std::string> out;
        rt::Ref<rt::ArrayObj> list = ModHandler::getDataArray(rt::String(type));
        for (const rt::Dynamic& e : list->items) out.push_back(rt::toText(rt::readMember(e, "id", false)).str());
        return out;
    }
};

TEST_F(DataEntriesTest, ExtendsMergesOntoTheParentAndEmptyTextCancelsAnAttribute) {
    store(R"(<item id="base" color="red" size="2" shape="round"/>)");
    store(R"(<item id="child" extends="base" color="blue" shape=""/>)");
    EXPECT_EQ(attr("child", "color"), "blue");
    EXPECT_EQ(attr("child", "size"), "2");
    EXPECT_EQ(attr("child", "shape"), "null");
    // A parent that does not exist is reported and the entry stored unmerged.
    store(R"(<item id="orphan" extends="nobody" size="1"/>)");
    EXPECT_TRUE(hasLine("No Data[item] found: nobody"));
    EXPECT_EQ(attr("orphan", "size"), "1");
}

TEST_F(DataEntriesTest, ExtendsChainsAreBounded) {
    // Each entry redefining itself on top of the last one deepens the chain by a level.
    std::string init = "<data type=\"item\"/>";
    // Five entries more than the limit, each extending the previous "a", so the chain passes the
    // limit during the load whatever its value is.
    for (int i = 0; i < ModHandler::kMaxExtendsDepth + 5; ++i) init += "<item id=\"a\" extends=\"a\" n=\"1\"/>";
    writeMod("data/core", "Core", "", init);
    // The load as a whole still completes. The failure belongs to the one mod, and the "a" stored
    // before the limit was reached remains.
    ASSERT_TRUE(load());
    EXPECT_EQ(linesStartingWith("Failed to load mod: Core\n").size(), 1u);
    EXPECT_EQ(attr("a", "n"), "1");
}

TEST_F(DataEntriesTest, RepeatedIdsReplaceInPlaceAndSelfExtensionIsSilent) {
    store(R"(<item id="a" v="1"/>)");
    store(R"(<item id="b"/>)");
    store(R"(<item id="a" v="2"/>)");
    EXPECT_TRUE(hasLine("Overwrite Data[item]: a"));
    store(R"(<item id="a" extends="a" w="3"/>)");
    // Still the one line from the second store: extending its own id replaces the entry without a
    // new report. The new entry starts from the replaced one, which is why v is still 2 below.
    EXPECT_EQ(linesStartingWith("Overwrite").size(), 1u);
    EXPECT_EQ(attr("a", "v"), "2");
    EXPECT_EQ(attr("a", "w"), "3");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DataEntriesTest, EqualsSharesTheEntryAndTakesTheReplacedSlot) {
    store(R"(<item id="a"/>)");
    store(R"(<item id="b"/>)");
    store(R"(<item id="b" equals="a"/>)");
    EXPECT_TRUE(rt::dynamicEquals(entry("a"), entry("b")));
    // The slot of b now holds the entry of a, whose own id is "a", hence the same id twice.
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"a", "a"}));
    store(R"(<item id="c" equals="missing"/>)");
    EXPECT_TRUE(hasLine("No Data[item] found: missing"));
    EXPECT_FALSE(ModHandler::dataExists("item", "c"));
}

// Many redefinitions of the ids of a long list, aliases among them: every id keeps the slot
// it was first stored in, and a redefinition takes the first slot holding the value it
// replaces.
TEST_F(DataEntriesTest, ManyRedefinitionsKeepTheFirstSlots) {
    constexpr int kIds = 400, kRounds = 6;
    // The round is part of the stored id, as in "i5.2" for id 5 in round 2, so the order list
    // shows which version of a value sits in each slot.
    const auto put = [](int id, int round) {
        auto value = rt::make<rt::AnonObj>();
        value->set("id", rt::Dynamic(rt::String("i" + std::to_string(id) + "." + std::to_string(round))));
        ModHandler::setData("many", rt::String("i" + std::to_string(id)), rt::Dynamic(value));
    };
    for (int i = 0; i < kIds; ++i) put(i, 0);
    // 37 and 400 have no common factor, so k * 37 + round modulo 400 meets every id exactly once
    // per round. Round 1 goes 1, 38, 75 and so on.
    for (int round = 1; round <= kRounds; ++round)
        for (int k = 0; k < kIds; ++k) put((k * 37 + round) % kIds, round);  // every id, scrambled
    for (int k = 0; k < 1000; ++k) put(kIds - 1, kRounds + 1 + k);           // one id over and over
    std::vector<std::string> expected;
    for (int i = 0; i < kIds - 1; ++i) expected.push_back("i" + std::to_string(i) + "." + std::to_string(kRounds));
    // The last id was stored 1000 more times, with round numbers from 7 to 1006, and must still be
    // in the last slot.
    expected.push_back("i" + std::to_string(kIds - 1) + "." + std::to_string(kRounds + 1000));
    EXPECT_EQ(orderIds("many"), expected);

    // An alias shares the entry of i1 and gets a slot at the end; redefining the alias takes
    // the first slot holding that entry, which is i1's, and i1's entry moves to the end.
    ModHandler::setData("many", "alias", ModHandler::getData("many", "i1"));
    put(1000, 0);  // a new id after the alias
    // The new value gets its id only after it is stored. That works because the list holds the
    // same object that is written to in the next step.
    ModHandler::setData("many", "alias", rt::Dynamic(rt::make<rt::AnonObj>()));
    rt::writeMember(ModHandler::getData("many", "alias"), "id", rt::Dynamic(rt::String("alias")), false);
    const std::vector<std::string> ids = orderIds("many");
    // The slots are the 400 original ids, the alias at 400 and i1000 at 401. Redefining the alias
    // swaps values between slots 1 and 400 but adds none.
    ASSERT_EQ(ids.size(), size_t(kIds + 2));
    EXPECT_EQ(ids[1], "alias");
    EXPECT_EQ(ids[kIds], "i1." + std::to_string(kRounds));
    EXPECT_EQ(ids[kIds + 1], "i1000.0");
}

// Scripts may reorder, shorten or replace a type's order list: a redefinition takes the
// slot where the replaced value stands now, and is appended when the list lost it.
TEST_F(DataEntriesTest, RedefinitionsFollowTheOrderListAsScriptsLeftIt) {
    for (const char* id : {"a", "b", "c", "d"}) store(std::string(R"(<item id=")") + id + R"("/>)");
    // This is the live list and not a copy, so what the calls below do to it is what the next
    // store finds.
    const rt::Dynamic list = ModHandler::dataOrdered->get(rt::String("item"));
    rt::callMethod(list, "reverse", {});
    store(R"(<item id="b" v="2"/>)");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(attr("b", "v"), "2");
    // The list loses the entry of c, while the entry itself can still be found by id. Storing c
    // again then finds no slot to take and appends, whereas d is replaced in the first slot.
    const rt::Dynamic c[] = {entry("c")};
    rt::callMethod(list, "remove", rt::Args(c, 1));
    store(R"(<item id="c" v="2"/>)");
    store(R"(<item id="d" v="2"/>)");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"d", "b", "a", "c"}));
    // A new list in the type's place: only what it holds is replaced in place.
    const rt::Dynamic a[] = {entry("a")};
    ModHandler::dataOrdered->set(rt::String("item"), rt::Dynamic(rt::makeArray(std::vector<rt::Dynamic>(a, a + 1))));
    // The new list holds only the entry of a, so b is appended although it was stored long before.
    store(R"(<item id="b" v="3"/>)");
    store(R"(<item id="a" v="3"/>)");
    EXPECT_EQ(orderIds(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(attr("a", "v"), "3");
}

TEST_F(DataEntriesTest, TheKindScriptRunsThenInitElementsParentsFirstLastToFirst) {
    store(R"(<item id="p"><init>trace('p1');</init><init>trace('p2');</init></item>)", "item",
          "trace('kind ' + this.id);");
    // Storing the parent runs its own scripts, and those lines would mix with the child's.
    lines.clear();
    store(R"(<item id="c" extends="p"><init>trace('c1');</init><init>trace('c2');</init></item>)", "item",
          "trace('kind ' + this.id);");
    // Init elements run from last to first. The child's come first in the merged element, giving
    // c1, c2, p1, p2, which backwards is p2, p1, c2, c1. With extendAppend the child's follow the
    // parent's, p1, p2, d1, and so d1 runs first.
    EXPECT_EQ(lines, (std::vector<std::string>{"kind c", "p2", "p1", "c2", "c1"}));
    lines.clear();
    store(R"(<item id="d" extends="p" extendAppend="true"><init>trace('d1');</init></item>)");
    EXPECT_EQ(lines, (std::vector<std::string>{"d1", "p2", "p1"}));
}

TEST_F(DataEntriesTest, ScriptFailuresAreReportedAndTheEntryIsStoredAnyway) {
    // As init elements run backwards, the failing one runs before the trace. The line "ok"
    // therefore shows that a failure does not stop the remaining ones.
    store(R"(<item id="x"><init>trace('ok');</init><init>nosuch.call();</init></item>)", "item", "");
    EXPECT_TRUE(hasLine("ok"));
    EXPECT_EQ(linesStartingWith("Script Error: ").size(), 1u);
    store(R"(<item id="y"/>)", "item", "throw 'bad';");
    EXPECT_TRUE(hasLine("item Create Error for 'y': bad"));
    EXPECT_TRUE(ModHandler::dataExists("item", "x"));
    EXPECT_TRUE(ModHandler::dataExists("item", "y"));
}

TEST_F(DataEntriesTest, LookupsOfUndeclaredTypesAndMissingIdsGiveNullQuietlyUnlessAsked) {
    EXPECT_TRUE(ModHandler::getData("never", "x").isNull());
    store(R"(<item id="a"/>)");
    EXPECT_TRUE(ModHandler::getData("item", "zz", false).isNull());
    // Also covers the first lookup, which did not ask for silence: an undeclared type is never
    // reported, only a missing id in a declared one.
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(ModHandler::getData("item", "zz").isNull());
    EXPECT_TRUE(hasLine("No Data[item] found: zz"));
    EXPECT_EQ(ModHandler::getDataArray("never"), nullptr);
    EXPECT_FALSE(ModHandler::dataExists("item", rt::String()));
    // An undeclared type gives an iterator with nothing in it, not null, so callers can loop
    // without a check.
    const rt::Dynamic it = ModHandler::getDataByType("never");
    EXPECT_FALSE(rt::toBool(rt::callMethod(it, "hasNext", {})));
}

TEST_F(DataEntriesTest, CopyAlwaysCopiesTheStoredValue) {
    auto value = rt::make<rt::AnonObj>();
    value->set("n", rt::Dynamic(1));
    ModHandler::setData("thing", "t", rt::Dynamic(value));
    const rt::Dynamic first = rt::callMethod(rt::Dynamic(value), "copy", {});
    rt::writeMember(first, "n", rt::Dynamic(9), false);
    // The copy being copied has n = 9, yet the result has 1: copying goes back to the stored
    // value, whichever copy it is called on.
    const rt::Dynamic second = rt::callMethod(first, "copy", {});
    EXPECT_EQ(rt::toText(rt::readMember(second, "n", false)).str(), "1");
    EXPECT_FALSE(rt::dynamicEquals(second, rt::Dynamic(value)));
}

TEST_F(DataEntriesTest, GetDataByTypeSeesEntriesAddedWhileIterating) {
    store(R"(<item id="a"/>)");
    const rt::Dynamic it = ModHandler::getDataByType("item");
    // Uses up the only entry, so hasNext can be true below only if the iterator looks at the list
    // as it is now.
    rt::callMethod(it, "next", {});
    store(R"(<item id="b"/>)");
    EXPECT_TRUE(rt::toBool(rt::callMethod(it, "hasNext", {})));
}

TEST_F(DataEntriesTest, MakeXmlAppendFlagFollowsExtendAppend) {
    store(R"(<item id="p"><part n="p"/></item>)");
    auto firstPart = [](const rt::Ref<quonda::eventscript::IXml>& v) {
        return rt::toText(rt::Dynamic(v->firstElement()->get(rt::String("n")))).str();
    };
    // Finds the parent that extends names, here in the same store the entry went into.
    const rt::Dynamic lookup =
        rt::makeFunction([](rt::Args a) { return ModHandler::getData("item", rt::argToString(rt::argOr(a, 0))); }, 1);
    auto parse = [](const char* t) { return platform::Xml::parse(t)->firstElement(); };
    // With true as the last argument and no attribute, the parent's parts come first. The second
    // call passes true as well, but the attribute set to false wins and puts the element's own
    // part first.
    EXPECT_EQ(firstPart(ModHandler::makeXML(parse(R"(<item extends="p"><part n="own"/></item>)"), "d/", lookup, true)),
              "p");
    EXPECT_EQ(firstPart(ModHandler::makeXML(parse(R"(<item extends="p" extendAppend="false"><part n="own"/></item>)"),
                                            "d/", lookup, true)),
              "own");
}

TEST_F(DataEntriesTest, PlainEntriesAreFoundByIdWithTheFirstAsFallback) {
    // With no entries loaded there is no first one to fall back on, so the result is null.
    EXPECT_TRUE(ModHandler::getEntryById("x").isNull());
    writeMod("data/core", "Core", "",
             R"(<entry id="a" v="1"/><entry id="b" v="2"/><entry id="a" extends="a" w="3"/><entry extends="b"/>)");
    ASSERT_TRUE(load());
    // The last element has no id of its own and takes "b" from its parent, so it replaces b. That
    // leaves two entries out of four elements.
    EXPECT_EQ(linesStartingWith("Overwrite Entry: "),
              (std::vector<std::string>{"Overwrite Entry: a", "Overwrite Entry: b"}));
    EXPECT_EQ(ModHandler::entries->length(), 2);
    auto* a = ModHandler::entries->items[0].as<quonda::eventscript::IXml>();
    EXPECT_EQ(a->get(rt::String("v")).str(), "1");
    EXPECT_EQ(a->get(rt::String("w")).str(), "3");
    EXPECT_EQ(ModHandler::_getEntryById("b"), 1);
    EXPECT_EQ(ModHandler::_getEntryById("zz"), -1);
    EXPECT_TRUE(ModHandler::_getEntryXml("zz").isNull());
    EXPECT_TRUE(rt::dynamicEquals(ModHandler::getEntryById("zz"), ModHandler::entries->items[0]));
}

}  // namespace
}  // namespace datatest
