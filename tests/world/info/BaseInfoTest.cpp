#include "world/info/BaseInfo.h"

#include "world/DefinitionFixture.h"
#include "runtime/AnonObj.h"
#include "runtime/ScriptException.h"
#include "world/info/AreaInfo.h"
#include "world/info/ObjectInfo.h"

namespace world::testing {
namespace {

using BaseInfoTest = DefinitionTest;

// infoInit children run last to first, after init, each seeing this, eval and parseString;
// what one stores in params stays readable.
TEST_F(BaseInfoTest, InfoInitScriptsRunInReverseWithTheDefinitionsLocals) {
    rt::Ref<AreaInfo> info = define<AreaInfo>(R"(<area id="a" width="64">
        <infoInit>log("A " + this.width + " " + eval("1 + 2") + " " + parseString("'s'") + " " + this.params.k)</infoInit>
        <infoInit>log("B"); this.params.k = 5; log(parseString("null") == null)</infoInit>
    </area>)");
    EXPECT_EQ(log, (std::vector<std::string>{"B", "true", "A 4 3 s 5"}));
    EXPECT_EQ(read(info->params, "k").asInt(), 5);
    EXPECT_EQ(info->type.str(), "area");
    EXPECT_EQ(info->id.str(), "a");
}

// A script error leaves the definition unfinished and reaches the caller.
TEST_F(BaseInfoTest, AFailingInfoInitReachesTheCaller) {
    EXPECT_ANY_THROW(define<AreaInfo>(R"(<area id="a"><infoInit>null.x</infoInit></area>)"));
    EXPECT_FALSE(BaseInfo::exists("area", "a"));
}

// A repeated id replaces the earlier definition; only an element that extends its own id
// replaces it silently.
TEST_F(BaseInfoTest, RegisteringARepeatedIdOverwritesWithALineUnlessItExtendsItself) {
    rt::Ref<AreaInfo> first = define<AreaInfo>(R"(<area id="a" width="16" height="16" depth="16"/>)");
    BaseInfo::loadInfo(first);
    rt::Ref<AreaInfo> second = define<AreaInfo>(R"(<area id="a" width="16" height="16" depth="16"/>)");
    BaseInfo::loadInfo(second);
    EXPECT_EQ(traces, std::vector<std::string>{"Overwrite area: a"});
    EXPECT_EQ(BaseInfo::get("area", "a").get(), second.get());

    traces.clear();
    rt::Ref<AreaInfo> third = define<AreaInfo>(R"(<area id="a" extends="a" width="16" height="16" depth="16"/>)");
    BaseInfo::loadInfo(third);
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(BaseInfo::get("area", "a").get(), third.get());
    EXPECT_FALSE(GameFlags::error);
}

// A missing non-empty id is reported and raises the error flag, also for a kind never
// registered; null and empty ids, find and exists report nothing; lookups make no maps.
TEST_F(BaseInfoTest, LookupsReportOnlyMissingNonEmptyIds) {
    EXPECT_EQ(BaseInfo::get("item", rt::String()).get(), nullptr);
    EXPECT_EQ(BaseInfo::get("item", "").get(), nullptr);
    EXPECT_EQ(BaseInfo::find("item", "x").get(), nullptr);
    EXPECT_FALSE(BaseInfo::exists("item", "x"));
    EXPECT_TRUE(traces.empty());
    EXPECT_FALSE(GameFlags::error);
    EXPECT_EQ(BaseInfo::getInfo("item", false).get(), nullptr);
    ASSERT_TRUE(BaseInfo::map);
    EXPECT_FALSE(BaseInfo::map->exists("item"));

    EXPECT_EQ(BaseInfo::get("item", "sword").get(), nullptr);
    EXPECT_EQ(traces, std::vector<std::string>{"No item found: sword"});
    EXPECT_TRUE(GameFlags::error);
}

TEST_F(BaseInfoTest, ResetForgetsEveryDefinition) {
    BaseInfo::loadInfo(define<AreaInfo>(R"(<area id="a"/>)"));
    EXPECT_TRUE(BaseInfo::exists("area", "a"));
    BaseInfo::reset();
    EXPECT_FALSE(BaseInfo::exists("area", "a"));
    EXPECT_EQ(BaseInfo::find("area", "a").get(), nullptr);
    BaseInfo::loadInfo(define<AreaInfo>(R"(<area id="b"/>)"));
    EXPECT_TRUE(BaseInfo::getInfo("area", false));
}

// A typed lookup of a definition of another class under its kind is a cast error.
TEST_F(BaseInfoTest, TypedLookupOfAnotherClassFailsTheCast) {
    rt::Ref<ObjectInfo> o = BaseInfo::create<ObjectInfo>(rt::String("x"), rt::String("area"), view("<object/>"));
    BaseInfo::loadInfo(o);
    EXPECT_THROW(AreaInfo::get("x"), rt::ScriptException);
}

// Scripts reach the registry and a definition's members by name.
TEST_F(BaseInfoTest, ScriptsReachTheRegistryByName) {
    quonda::data::ModHandler::vars->set("BaseInfo", classValue("world.BaseInfo"));
    BaseInfo::loadInfo(define<AreaInfo>(R"(<area id="a"/>)"));
    rt::Dynamic r = quonda::eventscript::EventHandler::evalOrThrow(
        "var b = BaseInfo.get('area', 'a'); b.params.n = 2; "
        "[BaseInfo.exists('area', 'a'), b.type, b.params.n, BaseInfo._get('area', 'zz')]",
        quonda::data::ModHandler::vars, nullptr);
    EXPECT_EQ(rt::toText(r).str(), "[true,area,2,null]");
}

}  // namespace
}  // namespace world::testing
