/*
 * Runs the script hooks written as child elements of an object's definition and checks which of
 * them run, in what order, and which script locals they leave behind. The scripts report through
 * trace with a "> " prefix, and said() gives back those lines without it. Locals live in one table
 * per object that outlasts a single hook, so the calls within a test build on each other and their
 * order matters.
 */
#include "physics/Shape.h"
#include "runtime/Function.h"
#include "script/Locals.h"
#include "world/items/ItemParticle.h"
#include "world/ObjectFixture.h"
#include "world/info/ScriptScope.h"

namespace world::testing {
namespace {

class ObjectHooksTest : public ObjectTest {
protected:
    rt::Ref<Object> withEvents(const std::string& children) { return make(objectDef("hooked", box("", children))); }
    // Asks whether the name is present, so a local that holds null still counts.
    static bool hasLocal(Object& o, const char* name) { return o.scriptLocals->mapExists(rt::Dynamic(rt::String(name))); }
};

TEST_F(ObjectHooksTest, ReleaseRunsSelectionFirstOnlyWhenDefined) {
    rt::Ref<Object> plain = withEvents("<onRelease><script>trace('> ' + 'release')</script></onRelease>");
    plain->onRelease(rt::Dynamic(), nullptr, true);
    EXPECT_EQ(said(), (std::vector<std::string>{"release"}));
    // said() reads from the collected traces, so the first object's line has to go before the
    // second is checked.
    traces.clear();
    rt::Ref<Object> both = withEvents(
        "<onRelease><script>trace('> ' + 'release ' + object)</script></onRelease>"
        "<onSelect><script>trace('> ' + 'select')</script></onSelect>");
    // The last argument asks for the selection hook before the release: true gives "select" and
    // then "release null", false gives the release alone.
    both->onRelease(rt::Dynamic(), nullptr, true);
    both->onRelease(rt::Dynamic(), nullptr, false);
    EXPECT_EQ(said(), (std::vector<std::string>{"select", "release null", "release null"}));
}

TEST_F(ObjectHooksTest, RunEventWithoutTheEventCallsNoCompletion) {
    rt::Ref<Object> o = withEvents("<ping><script>trace('> ' + 'ping ' + n)</script></ping>");
    int32_t completed = 0;
    const rt::Dynamic done = rt::makeFunction([&](rt::Args) {
        ++completed;
        return rt::Dynamic();
    });
    o->runEvent(rt::Dynamic(), rt::String("missing"), done);
    EXPECT_EQ(completed, 0);
    // The name and value after the callback become a local of the script, which is how it can read
    // n as 7.
    o->runEvent(rt::Dynamic(), rt::String("ping"), done, rt::String("n"), rt::Dynamic(7));
    EXPECT_EQ(said(), (std::vector<std::string>{"ping 7"}));
    EXPECT_EQ(completed, 1);
    // Looking ahead without the event gives null.
    EXPECT_TRUE(o->peekEvent(rt::Dynamic(), rt::String("missing"), rt::Dynamic()).isNull());
}

TEST_F(ObjectHooksTest, LocalsLeftByHoldAndContactHooks) {
    rt::Ref<Object> o = withEvents(
        "<onHold>trace('> ' + frames)</onHold><beginContact>trace('> ' + (my_shape == null))</beginContact>"
        "<beginItemContact>trace('> ' + item)</beginItemContact><endWorldContact>null.x = 1</endWorldContact>");
    rt::Ref<Object> actor = withEvents("");
    o->onHold(rt::Dynamic(7), actor, 2.5);
    // The held time goes into the object's variables, not its locals, so it stays readable after
    // the hook.
    EXPECT_EQ(rt::toNumber(o->vars->get("frames")), 2.5);
    EXPECT_FALSE(hasLocal(*o, "object"));
    EXPECT_FALSE(hasLocal(*o, "container"));

    o->beginContact(actor.get(), nullptr, nullptr);
    EXPECT_FALSE(hasLocal(*o, "object"));
    // The shapes were passed as null, yet their names stay in the table, while "object" is taken
    // out after the run.
    EXPECT_TRUE(hasLocal(*o, "my_shape"));
    EXPECT_TRUE(hasLocal(*o, "object_shape"));

    // A later hook still reads what an earlier one left.
    o->onHold(rt::Dynamic(), actor, 1);
    EXPECT_EQ(said(), (std::vector<std::string>{"2.5", "true", "1"}));

    // A failed run is reported and leaves its locals in place.
    ScriptScope::setLocal(o->scriptLocals.get(), "object", rt::Dynamic(actor));
    // The line count is kept because the script's error is added to the same traces.
    const size_t lines = traces.size();
    o->endWorldContact(nullptr);
    EXPECT_TRUE(hasLocal(*o, "object"));
    EXPECT_GT(traces.size(), lines);
}

TEST_F(ObjectHooksTest, ItemContactDropsTheObjectLocalAndRunsWithARefusedStack) {
    rt::Ref<Object> o = withEvents("<beginItemContact>trace('> ' + 'touched')</beginItemContact>");
    // Planted beforehand so that its absence at the end shows the item hook removed it.
    ScriptScope::setLocal(o->scriptLocals.get(), "object", rt::Dynamic(o));
    auto particle = rt::make<ItemParticle>();
    o->beginItemContact(particle.get(), nullptr);  // a stack the object does not collect
    EXPECT_EQ(said(), (std::vector<std::string>{"touched"}));
    EXPECT_TRUE(hasLocal(*o, "item"));
    EXPECT_FALSE(hasLocal(*o, "object"));
}

}  // namespace
}  // namespace world::testing
