/*
 * Runs script text from XML attributes, element bodies and plain strings through EventHandler's
 * static functions, and checks both the results and the errors. The tests pass the fixture's
 * `vars` straight in, so no handler is started and no load is pumped. The OrThrow calls let an
 * error out as a ScriptException, which errorOf turns into text, while the OrReport calls give
 * null and leave a line in `traces`. Order matters inside the tests, because parses are kept per
 * element and attribute and all runs share one interpreter.
 */
#include <functional>

#include "EventsFixture.h"
#include "runtime/ScriptException.h"
#include "script/Interp.h"

namespace eventstest {
namespace {

using quonda::eventscript::EventHandler;

class ScriptBridgeTest : public EventsFixture {
protected:
    std::string shown(const rt::Dynamic& v) { return v.isNull() ? "null" : rt::toText(v).str(); }
    // Gives the text of the thrown value, or a marker when f returns normally. Only
    // ScriptException is caught, so any other exception still fails the test.
    std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::ScriptException& e) {
            return rt::toText(e.value()).str();
        }
        return "(no error)";
    }
    // The first element of a file read from path.
    static rt::Ref<platform::Xml> fromFile(const char* path, const std::string& text) {
        rt::Ref<platform::Xml> doc = platform::Xml::parse(text);
        // The path sits on the document node, not on the element that is returned; error origins
        // such as "data/events.xml:set:value:3:" take their file name from there.
        doc->set_userData(rt::Dynamic(path));
        return doc->firstElement();
    }
};

TEST_F(ScriptBridgeTest, TheThreeEntityTextsAreDecodedInOrderAndNoOther) {
    // "&amp;" has to be decoded before "&lt;": "&amp;lt;" first becomes "&lt;" and then "<", so
    // the script is 1 < 2. The next check shows "&quot;" left as it is.
    EXPECT_EQ(shown(EventHandler::evalOrThrow("1 &amp;lt; 2", vars, nullptr)), "true");
    EXPECT_EQ(shown(EventHandler::evalOrThrow("'&quot;' + '&gt;'", vars, nullptr)), "&quot;>");
    EXPECT_EQ(EventHandler::escape("a &amp;lt; b").str(), "a < b");
    EXPECT_TRUE(EventHandler::escape(rt::String()).isNull());
}

TEST_F(ScriptBridgeTest, AnElementsTextIsItsFirstChildWhateverItsKind) {
    struct Case {
        const char* xml;
        const char* result;
    } cases[] = {
        {"<e>1 + 1</e>", "2"},
        {"<e><!-- 3 --></e>", "3"},
        {"<e><![CDATA[4 &gt; 3]]></e>", "true"},
        {"<e> <![CDATA[5]]></e>", "null"},  // the white space is the script
        {"<e><c>6</c></e>", "null"},
        {"<e/>", "null"},
    };
    // A null attribute name selects the element's text. CDATA keeps "&gt;" raw in the XML, so it
    // is the script decoding that turns "4 &gt; 3" into a comparison.
    for (const Case& c : cases)
        EXPECT_EQ(shown(EventHandler::executeOrThrow(root(c.xml), rt::String(), vars, nullptr)), c.result) << c.xml;
}

TEST_F(ScriptBridgeTest, ParsesAreCachedPerElementAndAttributeNullsIncluded) {
    rt::Ref<platform::Xml> e = root("<e a='x + 1'/>");
    vars->set("x", rt::Dynamic(1));
    EXPECT_EQ(shown(EventHandler::executeOrThrow(e, "a", vars, nullptr)), "2");
    e->set("a", "100");
    e->set("b", "5");
    // Asking for an absent attribute stores the null parse, so setting "missing" afterwards has no
    // effect. "b" was changed before its first use and therefore runs as 5.
    EXPECT_TRUE(EventHandler::parseXml(e, "missing") == nullptr);
    e->set("missing", "7");
    EXPECT_EQ(shown(EventHandler::executeOrThrow(e, "a", vars, nullptr)), "2");  // the first parse serves
    EXPECT_EQ(shown(EventHandler::executeOrThrow(e, "b", vars, nullptr)), "5");
    EXPECT_EQ(shown(EventHandler::executeOrThrow(e, "missing", vars, nullptr)), "null");
    // The same tree runs against whatever variables the caller passes.
    auto other = EventHandler::createVariables();
    // What is kept is the parsed tree and not its value: x + 1 gave 2 with x = 1 and gives 11
    // here.
    other->set("x", rt::Dynamic(10));
    EXPECT_EQ(shown(EventHandler::executeOrThrow(e, "a", other, nullptr)), "11");
}

TEST_F(ScriptBridgeTest, SyntaxErrorsNameFileElementAttributeAndLineAndComeOnce) {
    rt::Ref<platform::Xml> e =
        fromFile("data/events.xml", "<root>\n\n  <set id='a'\n value='(('/></root>")->firstElement();
    EXPECT_EQ(e->get_lineNumber(), 3);
    const std::string first = errorOf([&] { EventHandler::executeOrThrow(e, "value", vars, nullptr); });
    EXPECT_EQ(first.rfind("data/events.xml:set:value:3:", 0), 0u) << first;
    // The failed parse is remembered too, so a second run of the same attribute raises nothing.
    EXPECT_EQ(errorOf([&] { EventHandler::executeOrThrow(e, "value", vars, nullptr); }), "(no error)");

    const std::string second = errorOf([&] { EventHandler::evalOrThrow("1;\n1 +", vars, nullptr); });
    EXPECT_EQ(second.rfind("script:2:", 0), 0u) << second;
    // Run-time errors carry the origin too, and a tree without a file is "script".
    const std::string third = errorOf([&] { EventHandler::executeOrThrow(root("<e a='nope'/>"), "a", vars, nullptr); });
    EXPECT_EQ(third, "script:e:a:1: Unknown variable: nope");
}

TEST_F(ScriptBridgeTest, TheInterpretersVariablesComeBackAfterEveryRun) {
    EventHandler::evalOrThrow("1", vars, nullptr);  // makes the shared interpreter
    const rt::Ref<rt::StringMap> between = EventHandler::interp->variables;
    auto inner = EventHandler::createVariables();
    inner->set("who", rt::Dynamic("inner"));
    vars->set("who", rt::Dynamic("outer"));
    // Runs a second script while the outer one is still half evaluated. The outer script reads
    // `who` only after this returns, so it would see "inner" if its own map were not put back.
    vars->set("nested", rt::makeFunction([&](rt::Args) { return EventHandler::evalOrThrow("who", inner, nullptr); }));
    EXPECT_EQ(shown(EventHandler::evalOrThrow("nested() + ' ' + who", vars, nullptr)), "inner outer");
    EXPECT_NE(errorOf([&] { EventHandler::evalOrThrow("throw 'x'", vars, nullptr); }), "(no error)");
    // Compares the map by identity, after a nested run and a run that ended in a throw; both must
    // leave the interpreter with the map it held between runs.
    EXPECT_EQ(EventHandler::interp->variables.get(), between.get());
    EXPECT_TRUE(EventHandler::interpret(nullptr, vars, nullptr).isNull());
    // Without a variable map, names are unknown rather than a crash.
    EXPECT_NE(errorOf([&] { EventHandler::evalOrThrow("anything", nullptr, nullptr); }), "(no error)");
}

TEST_F(ScriptBridgeTest, GuardedRunsReportTheErrorWithTheScriptText) {
    // One element gives both kinds of failure: the attribute parses and throws when run, while the
    // body "oops(" does not parse at all.
    rt::Ref<platform::Xml> e = root("<e a=\"throw 'bad'\">oops(</e>");
    EXPECT_TRUE(EventHandler::executeOrReport(e, "a", vars, nullptr).isNull());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].rfind("Script Error: bad\nthrow 'bad'", 0), 0u) << traces[0];
    EXPECT_TRUE(EventHandler::executeOrReport(e, rt::String(), vars, nullptr).isNull());
    // Without an attribute name the origin has one part fewer, "script:e:1:" as against
    // "script:e:a:1:".
    EXPECT_EQ(traces[1].rfind("Script Error: script:e:1:", 0), 0u) << traces[1];
    EXPECT_NE(traces[1].find("\noops("), std::string::npos);
    EXPECT_TRUE(EventHandler::evalOrReport("1 +", vars, nullptr).isNull());
    EXPECT_EQ(scriptErrors(), 3);
    // The script text is cleaned as texts read from XML are: ends trimmed.
    EventHandler::executeOrReport(root("<e a=\"  throw 'x'  \"/>"), "a", vars, nullptr);
    EXPECT_EQ(traces.back().rfind("Script Error: x\nthrow 'x'", 0), 0u) << traces.back();
    // The prefix check above would still pass with blanks left at the end, so they are ruled out
    // separately.
    EXPECT_EQ(traces.back().find("throw 'x'  "), std::string::npos) << traces.back();
    // Through a view: the element that supplies the attribute.
    auto view = rt::make<quonda::eventscript::XmlPath>(root("<v a='40 + 2'/>"), rt::String());
    EXPECT_EQ(shown(EventHandler::executeViewOrThrow(view.get(), "a", vars, nullptr)), "42");
}

}  // namespace
}  // namespace eventstest
