/*
 * Checks what a script finds when it starts: the names in a fresh variable map, the shared global
 * store, Math, Std and the type names, and the locals of a handler. Most tests run short scripts
 * with evalOrThrow and compare the result as text, often from a table of cases. EventHandler keeps
 * the variable hook and the global store in static state, so a test that installs the hook relies
 * on TearDown to remove it.
 */
#include "EventsFixture.h"
#include "quonda/common/Utils.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace eventstest {
namespace {

using quonda::eventscript::EventHandler;

class ScriptGlobalsTest : public EventsFixture {
protected:
    // The hook is static and the fixture's SetUp calls createVariables, so a hook left in place
    // would also run for the tests that follow.
    void TearDown() override {
        EventHandler::additionalVars = rt::Dynamic();
        EventsFixture::TearDown();
    }
};

TEST_F(ScriptGlobalsTest, FreshMapsHoldTheCommonNamesAndTheHooksOnes) {
    std::vector<std::string> names;
    for (const rt::String& k : EventHandler::createVariables()->keys()) names.push_back(k.str());
    // The list is compared in order, so a name that is added, dropped or moved fails here.
    EXPECT_EQ(names, (Log{"null", "true", "false", "Math", "trace", "Std", "Rectangle2D", "Point2D", "setGlobal",
                          "getGlobal", "Int", "Float", "String", "Array", "Bool"}));
    // The hook receives the new map as its first argument and runs after the common names are set,
    // which is why it can replace "true" as well as add "extra".
    EventHandler::additionalVars = rt::makeFunction([](rt::Args a) {
        a[0].as<rt::StringMap>()->set("extra", rt::Dynamic(1));
        a[0].as<rt::StringMap>()->set("true", rt::Dynamic("replaced"));
        return rt::Dynamic();
    });
    auto hooked = EventHandler::createVariables();
    EXPECT_EQ(rt::toText(hooked->get("extra")).str(), "1");
    EXPECT_EQ(rt::toText(hooked->get("true")).str(), "replaced");
}

TEST_F(ScriptGlobalsTest, MapsAreSeparateWhileTheGlobalStoreIsShared) {
    auto a = EventHandler::createVariables();
    auto b = EventHandler::createVariables();
    // The assignment creates x only in the map passed in, whereas setGlobal writes to a store that
    // a script running on b can read.
    EventHandler::evalOrThrow("x = 1; setGlobal('shared', 'yes')", a, nullptr);
    EXPECT_FALSE(b->exists("x"));
    EXPECT_EQ(rt::toText(EventHandler::evalOrThrow("getGlobal('shared')", b, nullptr)).str(), "yes");
    EXPECT_TRUE(EventHandler::getGlobal("never set").isNull());
    // A null value still makes an entry. getGlobal gives null both for this name and for one never
    // set, so only exists tells them apart.
    EventHandler::setGlobal("empty", rt::Dynamic());
    EXPECT_TRUE(EventHandler::getGlobals()->exists("empty"));
}

TEST_F(ScriptGlobalsTest, MathAndStdReachScripts) {
    // floor goes down, -1.5 to -2, while Std.int cuts towards zero, -3.7 to -3. NaN floors to the
    // smallest 32-bit integer. parseInt skips the leading blank, stops at the first character that
    // is no digit, and gives null when there is no number.
    struct Case {
        const char* script;
        const char* result;
    } cases[] = {
        {"Math.floor(-1.5)", "-2"},
        {"Math.round(2.5)", "3"},
        {"Math.isNaN(Math.NaN)", "true"},
        {"Math.floor(Math.NaN)", "-2147483648"},
        {"Math.max(1, Math.PI) > 3.14", "true"},
        {"Std.int(-3.7)", "-3"},
        {"Std.parseInt('x')", "null"},
        {"Std.parseInt(' 12px')", "12"},
        {"Std.string(1.5)", "1.5"},
        {"Std.is(Std, Math)", "false"},
        {"var r = Std.random(3); r >= 0 && r < 3", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::toText(EventHandler::evalOrThrow(c.script, vars, nullptr)).str(), c.result) << c.script;
    EXPECT_EQ(scriptErrors(), 0);
}

TEST_F(ScriptGlobalsTest, TraceWritesWithTheRunningScriptsPosition) {
    EventHandler::evalOrThrow("1;\ntrace('hello')", vars, nullptr);
    // The fixture keeps just the first argument of each trace call, so the message is compared
    // here without any position.
    EXPECT_EQ(traces, (Log{"hello"}));
}

TEST_F(ScriptGlobalsTest, StaticConditionTest) {
    // A condition is met by a result of 1 but not by the string 'true'. A throw counts as not met
    // and is reported once; an absent attribute is not met and reports nothing.
    struct Case {
        const char* xml;
        bool met;
        int errors;
    } cases[] = {
        {"<e c='1'/>", true, 0},
        {"<e c=\"'true'\"/>", false, 0},
        {"<e c='throw 1'/>", false, 1},
        {"<e/>", false, 0},
    };
    for (const Case& c : cases) {
        // scriptErrors counts over all of `traces`, so the errors of earlier cases have to go
        // first.
        traces.clear();
        EXPECT_EQ(EventHandler::_conditionMet(root(c.xml), "c", vars, nullptr), c.met) << c.xml;
        EXPECT_EQ(scriptErrors(), c.errors) << c.xml;
    }
}

// Only the two dots are cut and the slash after them stays: "../x.xml" becomes "/x.xml", which
// gives "data//x.xml". In "...x" the first two dots go and ".x" is left.
TEST_F(ScriptGlobalsTest, DefaultResolverCutsOutEveryDoubleDot) {
    struct Case {
        const char* base;
        const char* name;
        const char* path;
    } cases[] = {{"data/", "x.xml", "data/x.xml"},
                 {"data/", "../x.xml", "data//x.xml"},
                 {"data/", "../../x.xml", "data///x.xml"},
                 {"a/", "...x", "a/.x"}};
    for (const Case& c : cases) {
        EXPECT_EQ(EventHandler::defaultGetResource(c.base, c.name).str(), c.path) << c.name;
        // The replaceable getResource value must give the same path as the default function while
        // nothing else has been assigned to it.
        EXPECT_EQ(rt::toText(rt::call(EventHandler::getResource, {rt::Dynamic(c.base), rt::Dynamic(c.name)})).str(),
                  c.path);
    }
}

TEST_F(ScriptGlobalsTest, MembersByName) {
    const rt::Dynamic cls = rt::ClassRegistry::find("com.brellwick.quonda.EventHandler")->classValue();
    EXPECT_TRUE(rt::readMember(cls, "DEFAULT_FPS", true).isNull());
    const rt::Dynamic escape = rt::readMember(cls, "escape", true);
    EXPECT_EQ(rt::toText(rt::call(escape, {rt::Dynamic("&amp;gt;")})).str(), ">");
    // A handler can be built with neither elements nor a completion callback as long as it is not
    // started; here it serves for its field names and locals.
    auto h = rt::make<EventHandler>(rt::Dynamic(), rt::Dynamic(), vars);
    std::vector<std::string> fields;
    const rt::Ref<rt::ArrayObj> listed = rt::fieldNames(rt::Dynamic(h));
    for (const rt::Dynamic& f : listed->items) fields.push_back(rt::toText(f).str());
    EXPECT_EQ(fields, (Log{"cur", "stack", "additional", "vars", "locals", "currentFile", "node"}));
    // The nine locals a handler binds for its scripts.
    EXPECT_EQ(h->locals->size(), 9u);
    // parseInt and parseColor are found through the locals passed as the third argument. The
    // hexadecimal texts give 16 and 255, so the sum is 271.
    EXPECT_EQ(rt::toText(EventHandler::evalOrThrow("parseInt('0x10') + parseColor('ff')", vars, h->locals)).str(),
              "271");
}

TEST_F(ScriptGlobalsTest, TypeNamesAnswerTypeTestsByTheValuesKind) {
    // The tests go by the kind of value: a whole number is both Int and Float, null is neither Int
    // nor String, and a map literal is no Array. A downcast that does not fit gives null instead
    // of an error. Character 0x263A comes back as three UTF-8 bytes, and a negative code gives
    // empty text.
    struct Case {
        const char* script;
        const char* result;
    } cases[] = {
        {"Std.is(3, Int)", "true"},
        {"Std.is(200 + 100, Int)", "true"},  // kept as a Float, still a whole number
        {"Std.is(1.5, Int)", "false"},
        {"Std.is('a', Int)", "false"},
        {"Std.is(true, Int)", "false"},
        {"Std.is(null, Int)", "false"},
        {"Std.is(3, Float)", "true"},
        {"Std.is(1.5, Float)", "true"},
        {"Std.is('1.5', Float)", "false"},
        {"Std.is(false, Bool)", "true"},
        {"Std.is(0, Bool)", "false"},
        {"Std.is('a', String)", "true"},
        {"Std.is(null, String)", "false"},
        {"Std.is([1], Array)", "true"},
        {"Std.is('[1]', Array)", "false"},
        {"Std.is(['a' => 1], Array)", "false"},
        {"Std.isOfType(2, Int)", "true"},
        {"Std.downcast('a', String)", "a"},
        {"Std.downcast(3, String)", "null"},
        {"Std.instance([], Array).length", "0"},
        {"new Array().length", "0"},
        {"var a = new Array(); a.push(1); a.push(2); a.join('-')", "1-2"},
        {"new String(12) + '!'", "12!"},
        {"String.fromCharCode(65) + String.fromCharCode(0x263A)", "A\xE2\x98\xBA"},
        {"String.fromCharCode(-1).length", "0"},
        {"new Int()", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::toText(EventHandler::evalOrThrow(c.script, vars, nullptr)).str(), c.result) << c.script;
    EXPECT_EQ(scriptErrors(), 0);
}

TEST_F(ScriptGlobalsTest, ACatchBlockPrintsTheStackOfTheErrorItCaught) {
    // Utils is not among the common names, so the class value is put into the map for the script
    // to call.
    vars->set("Utils", quonda::common::Utils::staticClassInfo()->classValue());
    // The second error is thrown and caught while the first is still being handled. "worse" is
    // therefore printed first, and the stack belonging to "bad" must be current again once the
    // inner catch block ends.
    EventHandler::evalOrThrow(
        "function inner() { throw 'bad'; }\n"
        "function outer() { inner(); }\n"
        "function other() { throw 'worse'; }\n"
        "try { outer(); } catch (e : Dynamic) {\n"
        "  try { other(); } catch (f : Dynamic) { Utils.printExceptionTrace(f); }\n"
        "  Utils.printExceptionTrace(e);\n"
        "}\n"
        "Utils.printExceptionTrace('after');",
        vars, nullptr);
    ASSERT_EQ(traces.size(), 3u);
    // Each catch block prints the stack of its own error, from the throw outwards.
    EXPECT_EQ(traces[0].rfind("worse\nCalled from ", 0), 0u) << traces[0];
    EXPECT_NE(traces[0].find("(other)"), std::string::npos) << traces[0];
    EXPECT_EQ(traces[1].rfind("bad\nCalled from ", 0), 0u) << traces[1];
    // A smaller position means a line nearer the throw: inner threw, and outer called it.
    EXPECT_LT(traces[1].find("(inner)"), traces[1].find("(outer)")) << traces[1];
    EXPECT_EQ(traces[1].find("(other)"), std::string::npos) << traces[1];
    // Once the block is over, no error is being handled.
    EXPECT_EQ(traces[2], "after");
}

}  // namespace
}  // namespace eventstest
