/*
 * Checks item actions: how their attributes parse, how their script hooks are compiled and called,
 * and which static operations scripts can reach. Some hooks hold a bare expression and get their
 * arguments as script variables; others are event lists made of script elements. Tests observe
 * them through the fixture's log, through return values or through fields the script writes into
 * an object. A failed lookup or parse shows up in the traces and does not throw.
 */
#include "ItemsFixture.h"
#include "quonda/adv/AdvApp.h"
#include "runtime/AnonObj.h"

namespace world::testing {
namespace {

class ActionTest : public ItemsTest {
protected:
    // Hooks run with the variables they are given, so the log function has to be carried over from
    // the global ones; without it a hook could not write to the fixture's log.
    rt::Ref<rt::StringMap> vars() {
        auto v = quonda::eventscript::EventHandler::createVariables();
        v->set("log", quonda::data::ModHandler::vars->get(rt::String("log")));
        return v;
    }
};

TEST_F(ActionTest, AccessTexts) {
    // The match is case-sensitive, and whatever is not recognised, null included, gives 3, the
    // same as "both".
    const std::pair<const char*, int32_t> cases[] = {{"none", 0}, {"action", 1}, {"alternate", 2},
                                                     {"both", 3}, {"Action", 3}, {nullptr, 3}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Action::parseAccess(text ? rt::String(text) : rt::String()), value) << (text ? text : "null");
    EXPECT_EQ(action(R"(<action id="a"/>)")->accessStructures, 3);
    EXPECT_EQ(action(R"(<action id="b" accessStructures="alternate" priority="2 * 2"/>)")->accessStructures, 2);
    // The priority is evaluated as an expression, so "2 * 2" gives 4.
    EXPECT_DOUBLE_EQ(action(R"(<action id="c" priority="2 * 2"/>)")->priority, 4);
}

TEST_F(ActionTest, ScriptHooksSeeThisTheirLocalAndTheirVariables) {
    auto a = action(R"(<action id="dig">
        <onHold>log("hold " + this.id + " " + item + " " + frames + " " + selection)</onHold>
        <onHold>log("second")</onHold>
        <getSelection>item == "yes" ? 2 : 0</getSelection>
        <clearSelection>true</clearSelection>
    </action>)");
    auto v = vars();
    a->onHold(rt::Dynamic(rt::String("pick")), rt::Dynamic(rt::String("sel")), 0.5, v, rt::Dynamic());
    // One entry proves two things: the arguments arrived under their script names, and the second
    // onHold element was ignored.
    EXPECT_EQ(log, (std::vector<std::string>{"hold dig pick 0.5 sel"}));
    // The script's value is reduced to a boolean, so the 2 counts as true and the 0 below as
    // false.
    EXPECT_TRUE(a->getSelection(rt::Dynamic(rt::String("yes")), rt::Dynamic(), v, rt::Dynamic()));
    EXPECT_FALSE(a->getSelection(rt::Dynamic(rt::String("no")), rt::Dynamic(), v, rt::Dynamic()));
    EXPECT_TRUE(a->clearSelection(rt::Dynamic(), rt::Dynamic(), v, rt::Dynamic()));
    // Hooks the element lacks do nothing and answer false.
    auto bare = action(R"(<action id="bare"/>)");
    EXPECT_FALSE(bare->getSelection(rt::Dynamic(), rt::Dynamic(), v, rt::Dynamic()));
    bare->onFrame(rt::Dynamic(), rt::Dynamic(), 1, v, rt::Dynamic());
}

TEST_F(ActionTest, ABrokenHookLeavesOnlyThatHookEmpty) {
    auto a = action(R"(<action id="x"><onHold>log("ok"</onHold><onFrame>log("frame")</onFrame></action>)");
    // The first hook lacks its closing parenthesis. Hooks are compiled one by one, so the error
    // empties this one and the onFrame after it still works.
    EXPECT_TRUE(a->onHold_.isNull());
    EXPECT_FALSE(a->onFrame_.isNull());
    EXPECT_FALSE(traces.empty());  // the parse error went to the console
    a->onFrame(rt::Dynamic(), rt::Dynamic(), 1, vars(), rt::Dynamic());
    EXPECT_EQ(log, (std::vector<std::string>{"frame"}));
}

TEST_F(ActionTest, EventHooksRunSelectBeforeRelease) {
    auto a = action(R"(<action id="ev">
        <onSelect><script>log("select " + item + " " + object)</script></onSelect>
        <onRelease><script>log("release " + selection)</script></onRelease>
        <onRotate><script>log("rotate " + right)</script></onRotate>
    </action>)");
    auto v = vars();
    const rt::Dynamic item(rt::String("it")), sel(rt::String("sel")), obj(rt::String("obj"));
    // The flag decides whether onSelect runs before onRelease. The first call passes false and
    // logs the release alone; the second passes true and logs the selection, then the release.
    a->onRelease(rt::Dynamic(), item, sel, obj, false, v);
    a->onRelease(rt::Dynamic(), item, sel, obj, true, v);
    // The same argument position reaches the rotate script under the name right.
    a->onRotate(rt::Dynamic(), item, sel, obj, false, v);
    EXPECT_EQ(log, (std::vector<std::string>{"release sel", "select it obj", "release sel", "rotate false"}));
}

TEST_F(ActionTest, CollectRunsOnlyWithItsElement) {
    auto bare = action(R"(<action id="bare"/>)");
    auto ore = item(R"(<item id="ore" action="bare"/>)");
    auto stack = ore->create(1);
    // Neither the item nor its action has an onCollect element, so the call must get by with null
    // for the collecting object.
    ore->onCollect(rt::Dynamic(), stack.get(), rt::Dynamic());
    EXPECT_TRUE(log.empty());

    // The collection events write into the collecting object: their variables are fresh.
    action(R"(<action id="c"><onCollect><script>object.fromAction = item.count</script></onCollect></action>)");
    auto gem = item(
        R"(<item id="gem" action="c"><onCollect><script>object.fromItem = object.fromAction + 1</script></onCollect></item>)");
    // The hooks' variables are discarded afterwards, so the results have to be carried out in the
    // fields of this object.
    auto collector = rt::make<rt::AnonObj>();
    gem->onCollect(rt::Dynamic(), gem->create(2).get(), rt::Dynamic(collector));
    // The action's hook runs before the item's. It stores the stack's count, 2, and the item's
    // hook then reads that field and adds 1, giving 3. In the other order the item would find no
    // fromAction yet.
    EXPECT_EQ(rt::toInt(collector->get("fromAction")), 2);
    EXPECT_EQ(rt::toInt(collector->get("fromItem")), 3);
}

TEST_F(ActionTest, GetReportsUnknownIdsOncePerCall) {
    // A null id means no action was asked for: it returns null without a trace.
    EXPECT_EQ(Action::get(rt::String()), nullptr);
    EXPECT_TRUE(traces.empty());
    EXPECT_EQ(Action::get(rt::String("none")), nullptr);
    EXPECT_EQ(Action::get(rt::String("none")), nullptr);
    // A failed lookup is not remembered, so each call for the same unknown id reports it again.
    EXPECT_EQ(traces, (std::vector<std::string>{"No action found: none", "No action found: none"}));
    EXPECT_TRUE(GameFlags::error);
}

TEST_F(ActionTest, ClassListsItsStaticOperations) {
    // Scripts find the class under this registered name, not under its C++ name.
    const rt::ClassInfo* c = rt::ClassRegistry::find("world.Action");
    ASSERT_NE(c, nullptr);
    // Scripts reach these by name at run time, so the C++ compiler does not notice when one is
    // renamed or left out of the registration. The kind is checked too, because a static field of
    // the same name would not do.
    const char* const statics[] = {"get",
                                   "parse",
                                   "parseAccess",
                                   "raytrace",
                                   "blockFilter",
                                   "getFace",
                                   "placeSelection",
                                   "emptyGroundSelection",
                                   "adjacentSelection",
                                   "filterStructureOn",
                                   "getStructureOnTile",
                                   "filterStructureShape",
                                   "filterStructure",
                                   "mineSelection",
                                   "mineHold",
                                   "mineLadder",
                                   "mineGround",
                                   "mineTile"};
    for (const char* name : statics) {
        const rt::MemberInfo* m = c->findStatic(name);
        ASSERT_TRUE(m != nullptr) << name;
        EXPECT_EQ(m->kind, rt::MemberKind::StaticMethod) << name;
    }
}

}  // namespace
}  // namespace world::testing
