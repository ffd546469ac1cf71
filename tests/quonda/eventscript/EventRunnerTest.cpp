/*
 * Drives the event runner element by element: nested levels, conditions, loops, choices,
 * procedures, includes and scripts that pause it. Most tests give run a small document and compare
 * the log that its scripts and the completion write, so order and the number of completions are
 * checked at once. Tests that need to step in midway keep the handler, call start, and resume with
 * handleNext or a stored completion. Later ones cover looking ahead without running, and what
 * happens with input or fields the runner can't use.
 */
#include <algorithm>
#include <utility>

#include "EventsFixture.h"
#include "quonda/common/CompoundIterator.h"
#include "quonda/eventscript/ENode.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ScriptException.h"
#include "script/ScriptBudget.h"

namespace eventstest {
namespace {

class EventRunnerTest : public EventsFixture {};

TEST_F(EventRunnerTest, RunsElementsInOrderThroughNestedLevelsAndCompletesOnce) {
    // With no callback set, the unknown element is passed over without a message or a stop.
    EXPECT_EQ(run("<e><script>log('a')</script><section><section><script>log('b')</script></section>"
                  "<script>log('c')</script></section><unknown/><script>log('d')</script></e>"),
              (Log{"a", "b", "c", "d", "complete"}));
}

// The completion has no guard of its own at this level: start on an empty run calls it, and asking
// for the next element calls it again. Callers that need it once must see to that themselves.
TEST_F(EventRunnerTest, EmptyAndEndedRunsCallTheCompletionEachTime) {
    auto h = rt::make<quonda::eventscript::EventHandler>(rt::Dynamic(), logger("complete"), vars);
    h->start();
    h->handleNext();
    EXPECT_EQ(log, (Log{"complete", "complete"}));
}

// Truth is narrower than in most script languages: the number 1 passes but 2 does not, and a
// string passes. A condition that fails to compile skips its element and is reported, which is the
// one error expected. The element with a transition is skipped as well, so "if" counts there too.
TEST_F(EventRunnerTest, IfSkipsUnlessTheValueIsTrueOrAString) {
    EXPECT_EQ(run("<e><script if='false'>log('false')</script><script if='null'>log('null')</script>"
                  "<script if='2'>log('2')</script><script if='1'>log('1')</script>"
                  "<script if=\"'s'\">log('string')</script><script if='nope('>log('broken')</script>"
                  "<script with='x' if='false'>log('with')</script><script>log('plain')</script></e>"),
              (Log{"1", "string", "plain", "complete"}));
    EXPECT_EQ(scriptErrors(), 1);
}

TEST_F(EventRunnerTest, QueuedElementsRunBeforeTheNextSiblingWithoutChangingTheNode) {
    // The inner markup is escaped so that it reaches evalXml as text. Queued elements wait until
    // the script that queued them has finished, hence "queued" before "1".
    auto h = handler(
        "<e><script>evalXml('&lt;script&gt;log(1)&lt;/script&gt;&lt;script&gt;log(2)"
        "&lt;/script&gt;'); log('queued')</script><script>log('next')</script></e>");
    h->start();
    EXPECT_EQ(log, (Log{"queued", "1", "2", "next", "complete"}));
    // The node still points to the last element of the document itself, not to one of the queued
    // scripts, although those ran in between.
    EXPECT_EQ(h->node->nodeName().str(), "script");
    EXPECT_EQ(h->node->xml->firstChild()->get_nodeValue().str(), "log('next')");
}

TEST_F(EventRunnerTest, LocalsAreThisHandlersOwnAndHideVariables) {
    // The local x hides the variable of the same name. After unset, y is gone from the variables
    // too, so exists answers false.
    auto h = handler("<e><script>log(x); log(exists('x')); unset('y'); log(exists('y'))</script></e>");
    vars->set("x", rt::Dynamic("var"));
    vars->set("y", rt::Dynamic(1));
    h->setLocal("x", rt::Dynamic("local"));
    h->start();
    EXPECT_EQ(log, (Log{"local", "true", "false", "complete"}));
    EXPECT_FALSE(h->exists("only-local"));
    // A missing attribute is false here, although an element without "if" does run: the caller has
    // to check that the attribute is there first.
    EXPECT_EQ(h->conditionMet(root("<a/>")), false);  // no attribute: false
}

TEST_F(EventRunnerTest, ALevelEnteredWithoutACurrentLevelIsTheOutermost) {
    auto h = rt::make<quonda::eventscript::EventHandler>(rt::Dynamic(), logger("complete"), vars);
    // With no level to return to, this one becomes the base of the run. Its own "popped" function
    // is therefore not called, and the handler's completion reports the end.
    h->enterChild(root("<r><script>log('in')</script></r>"), rt::String(), rt::Dynamic(), logger("popped"));
    h->start();
    EXPECT_EQ(log, (Log{"in", "complete"}));
}

TEST_F(EventRunnerTest, ChooseGroupAndSelectPickAmongAvailableChildren) {
    // Choose is stricter than a plain "if": the condition that yields the string 's' runs a normal
    // element but isn't accepted here, so 4 is missing from the log. Of the two true children only
    // the first runs.
    EXPECT_EQ(run("<e><choose><script if='false'>log(1)</script><script if='true'>log(2)</script>"
                  "<script if='true'>log(3)</script></choose>"
                  "<choose><script if=\"'s'\">log(4)</script></choose></e>"),
              (Log{"2", "complete"}));
    log.clear();

    rt::Ref<platform::Xml> group = root(
        "<g><script>log('A')</script><script>log('B')</script>"
        "<script>log('C')</script></g>");
    rt::Ref<platform::Xml> other = root("<g><script>log('X')</script></g>");
    auto h = rt::make<quonda::eventscript::EventHandler>(rt::Dynamic(), rt::Dynamic(), vars);
    // One child runs per call, wrapping around after the third. The position lives in the handler,
    // so the same handler has to be used throughout.
    for (int i = 0; i < 4; ++i) h->handleGroup(group);
    EXPECT_EQ(log, (Log{"A", "B", "C", "A"}));
    log.clear();
    h->handleGroup(group);
    // The first group had just run B and would go on with C, but the handler remembers only the
    // group used last, so it begins at A again.
    h->handleGroup(other);
    h->handleGroup(group);  // another group in between starts the rotation again
    EXPECT_EQ(log, (Log{"B", "X", "A"}));
    log.clear();

    // Pairs of the requested count and the number of scripts that run. Six children are given but
    // one is unavailable, so 7 is cut to 5; zero and negative counts run none.
    for (const auto& [count, expected] : std::vector<std::pair<int, size_t>>{{2, 2}, {7, 5}, {0, 0}, {-1, 0}}) {
        log.clear();
        run("<e><select count='" + std::to_string(count) +
            "'><script>log(1)</script><script>log(2)</script><script>log(3)</script><script>log(4)</script>"
            "<script>log(5)</script><script if='false'>log(6)</script></select></e>");
        // One more than the picked scripts, for the "complete" at the end. It has to be an ASSERT,
        // since the next line needs at least one entry to step back from the end.
        ASSERT_EQ(log.size(), expected + 1) << count;
        // Which children are picked is left open; only their order is checked. The last entry is
        // left out because it is the completion.
        EXPECT_TRUE(std::is_sorted(log.begin(), log.end() - 1)) << count;  // document order
    }
}

TEST_F(EventRunnerTest, LoopsRepeatAndWhileAndBreakLeavesOneLevel) {
    // In a repeat, break ends just the current pass, so "before" appears three times and "after"
    // not at all.
    EXPECT_EQ(run("<e><set id='n' value='0'/><repeat count='3'><script>log('before')</script><break/>"
                  "<script>log('after')</script></repeat><script>log('end')</script></e>"),
              (Log{"before", "before", "before", "end", "complete"}));
    log.clear();
    // A huge count costs nothing up front: the passes come one at a time.
    EXPECT_EQ(run("<e><set id='i' value='0'/><repeat count='2000000000'><script>i = i + 1; log(i)</script>"
                  "<choose><stop if='i == 3'/></choose></repeat></e>"),
              (Log{"1", "2", "3", "complete"}));
    log.clear();
    // The break leaves only the section around it, so "pass" is still logged in both passes.
    EXPECT_EQ(run("<e><repeat count='2'><section><script>log('in')</script><break/></section>"
                  "<script>log('pass')</script></repeat></e>"),
              (Log{"in", "pass", "in", "pass", "complete"}));
    log.clear();
    // In a while, unlike in a repeat, break ends the loop itself: the condition stays true and yet
    // "once" is logged a single time. The condition is evaluated before each pass, so a false one
    // never enters.
    EXPECT_EQ(run("<e><set id='i' value='0'/><while cond='i &lt; 3'><script>log(i); i = i + 1</script></while>"
                  "<while cond='false'><script>log('never')</script></while>"
                  "<while cond='true'><script>log('once')</script><break/></while></e>"),
              (Log{"0", "1", "2", "once", "complete"}));
}

// A walk that never reaches a wait would hold the frame for ever; past its time budget it is
// reported and ends, and the handler completes so that whoever waits on it goes on.
TEST_F(EventRunnerTest, AWalkThatNeverWaitsEndsAtItsTimeBudget) {
    // Short limits keep the test quick, as every walk below runs until its time is used up.
    script::ScriptBudget::setLimits(0.05, 0.2);
    const std::vector<std::string> walks = {
        "<e><while cond='true'><set id='a' value='1'/></while><script>log('after')</script></e>",
        "<e><while cond='true'><section><script>var a = 1</script></section></while></e>",
    };
    for (const std::string& walk : walks) {
        log.clear();
        traces.clear();
        EXPECT_EQ(run(walk), (Log{"complete"})) << walk;
        // Must be an ASSERT, because the next line takes the last trace and there has to be one.
        ASSERT_EQ(scriptErrors(), 1) << walk;
        EXPECT_NE(traces.back().find("time budget"), std::string::npos) << traces.back();
    }
    // A node's endless script takes the walk's time with it: the walk ends there, and the
    // one loop is reported once, also from a hook that a node's script runs (a quest's code).
    vars->set("hook", rt::makeFunction([](rt::Args) {
                  quonda::eventscript::EventHandler::executeOrReport(
                      root("<h>while (true) { var a = 1; }</h>"), rt::String(),
                      quonda::eventscript::EventHandler::createVariables(), nullptr);
                  return rt::Dynamic();
              }));
    const std::vector<std::pair<std::string, Log>> spent = {
        {"<e><script>while (true) { var a = 1; }</script><script>log('after')</script></e>", {"complete"}},
        // The hook's caller survives its error and ends its own script.
        {"<e><script>hook(); log('after hook')</script><script>log('after')</script></e>", {"after hook", "complete"}},
    };
    for (const auto& [walk, logged] : spent) {
        log.clear();
        traces.clear();
        EXPECT_EQ(run(walk), logged) << walk;
        EXPECT_EQ(scriptErrors(), 1) << walk;
    }
    // The limits are not tied to this fixture, so the defaults are put back for the tests that
    // follow.
    script::ScriptBudget::setLimits(script::ScriptBudget::kSynchronousSeconds, script::ScriptBudget::kSlicedSeconds);
}

TEST_F(EventRunnerTest, StopAndOutermostBreakEndTheRun) {
    // With fireComplete off, the run ends through onStop and the completion isn't called. A plain
    // stop and a break with no level left around it both end through the completion.
    auto h = handler("<e><script>log(1)</script><stop fireComplete='false'/><script>log(2)</script></e>");
    h->onStop = logger("stopped");
    h->start();
    EXPECT_EQ(log, (Log{"1", "stopped"}));
    log.clear();
    EXPECT_EQ(run("<e><stop/><script>log(2)</script></e>"), (Log{"complete"}));
    log.clear();
    EXPECT_EQ(run("<e><break/><script>log(2)</script></e>"), (Log{"complete"}));
}

// A run that stops inside a loop or a procedure leaves their continuations on the
// handler's stack; the collector must still reclaim the handler and its document.
TEST_F(EventRunnerTest, ARunStoppedInsideALoopOrProcedureIsReclaimed) {
    // Both documents stop early on purpose: the first in the first pass of its loop, where w0
    // becomes 1 and 1 < 3 holds, the second within a called procedure, before the script after it.
    for (const char* text :
         {"<e><script>w0 = 0</script><while cond='(w0 = w0 + 1) &lt; 3'><stop if='true'/></while></e>",
          "<e><procedure id='p'><stop/></procedure><run procedure='p'/><script>log(2)</script></e>"}) {
        // The first run fills what stays for good (interned names, the procedure table).
        EXPECT_EQ(run(text), (Log{"complete"})) << text;
        log.clear();
        // Collecting first keeps garbage of the warm-up run out of the baseline. The second run of
        // the same text must then come back to exactly that number.
        rt::Collector::collect();
        const int64_t before = rt::Collector::liveObjectCount();
        run(text);
        log.clear();
        rt::Collector::collect();
        EXPECT_EQ(rt::Collector::liveObjectCount(), before) << text;
    }
}

TEST_F(EventRunnerTest, SetStoresVariablesAndGlobals) {
    // The script for "bad" doesn't compile, but the name is still stored with null, so later
    // scripts find a variable and not an unknown name.
    run("<e><set id='a' value='1 + 1'/><set id='g' value=\"'shared'\" global='true'/><set id='bad' value='(('/></e>");
    EXPECT_EQ(rt::toText(vars->get("a")).str(), "2");
    EXPECT_TRUE(vars->exists("bad"));
    EXPECT_TRUE(vars->get("bad").isNull());
    // The global is read without the handler or its variables, so it outlasts the run that set it.
    EXPECT_EQ(rt::toText(quonda::eventscript::EventHandler::getGlobal("g")).str(), "shared");
}

TEST_F(EventRunnerTest, ProceduresRunWithCallXmlAndChainWhenTheyExtendThemselves) {
    // The first run comes before the definition and does nothing. callXML is the calling element
    // and exists only during the call. The second definition extends its own name, so "new" is
    // followed by the old body, where the missing argument reads as null.
    EXPECT_EQ(run("<e><run procedure='p'/><procedure id='p'><script>log('p ' + callXML.get('arg'))</script></procedure>"
                  "<run procedure='p' arg='1'/><script>log(exists('callXML'))</script>"
                  "<procedure id='p' extends='p'><script>log('new')</script></procedure>"
                  "<run eval=\"'p'\"/></e>"),
              (Log{"p 1", "false", "new", "p null", "complete"}));
    // Extending the earlier definition must not be reported as overwriting it; two plain
    // definitions with the same id are, as the end of this test shows.
    for (const std::string& t : traces) EXPECT_EQ(t.find("Overwrite Procedure"), std::string::npos) << t;
    log.clear();
    run("<e><procedure id='q'/><procedure id='q'/></e>");
    EXPECT_EQ(traces.back(), "Overwrite Procedure: q");
}

TEST_F(EventRunnerTest, RunOverAnXmlValueChainsTheNamedEventsAndSuperRunsTheRest) {
    // An object's event defined twice: its own and its parent's; super in the first runs the second.
    vars->set("obj", rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(
                         root("<o><use><script>log('own')</script><super/><script>log('own after')</script></use>"
                              "<use><script>log('parent')</script></use><other/></o>"),
                         rt::String("o/"))));
    // The handler has to return into the first element after super, so "own after" comes behind
    // "parent", and only then does the calling document go on. The "other" element doesn't match
    // the event and isn't run.
    EXPECT_EQ(run("<e><run xml='obj' event='use'/><script>log('next')</script></e>"),
              (Log{"own", "parent", "own after", "next", "complete"}));
}

// The two ways in differ: a run element ignores a value of the wrong kind and goes on, while
// queueProcedure throws for it. A name that isn't defined at all does nothing in either.
TEST_F(EventRunnerTest, RunsOfWhatIsNoViewDoNothingAndQueuedProceduresMustBeViews) {
    vars->set("notView", rt::Dynamic(3));
    EXPECT_EQ(run("<e><run xml='notView'/><run procedure='notView'/><run procedure='missing'/>"
                  "<run eval='null'/><script>log('next')</script></e>"),
              (Log{"next", "complete"}));
    auto h = handler("<e/>");
    h->queueProcedure("missing");  // nothing to queue
    try {
        h->queueProcedure("notView");
        ADD_FAILURE();
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Invalid Cast");
    }
    log.clear();
    auto defined = handler("<e><procedure id='p'><script>log('queued')</script></procedure></e>");
    // Running the document only defines the procedure, so the run completes first. The queued body
    // is then picked up by handleNext and the end is reported a second time.
    defined->start();
    defined->queueProcedure("p");
    defined->handleNext();
    EXPECT_EQ(log, (Log{"complete", "queued", "complete"}));
}

TEST_F(EventRunnerTest, ScriptsReceiveOnCompleteWhenModal) {
    auto h = handler("<e><script modal='true'>resume = onComplete</script><script>log('after')</script></e>");
    h->start();
    // The script has returned, but the run waits until the function it stored is called.
    EXPECT_EQ(log, Log{});
    rt::call(vars->get("resume"), rt::Args());
    EXPECT_EQ(log, (Log{"after", "complete"}));
    log.clear();
    // A modal script that fails cannot resume the run: it goes on at once.
    EXPECT_EQ(run("<e><script modal='true'>throw 'no'</script><script>log('after')</script></e>"),
              (Log{"after", "complete"}));
    EXPECT_EQ(scriptErrors(), 1);
}

TEST_F(EventRunnerTest, IncludeRunsTheFilesElementsInPlace) {
    files["data/inc/part.xml"] =
        "<root><script>log('included ' + 1)</script><deeper><script>log('child')</script>"
        "</deeper></root>";
    files["data/bad.xml"] = "<root><unclosed></root>";
    // "child" is logged once: the include of the whole file passes over the deeper element, and
    // the one that names it runs its contents. The missing and the broken file are skipped with a
    // warning each, and the run still reaches "end".
    EXPECT_EQ(run("<e><include id='inc/part.xml'/><include id='missing.xml'/><include id='bad.xml'/>"
                  "<include id='inc/part.xml' child='deeper'/><script>log('end')</script></e>"),
              (Log{"included 1", "child", "end", "complete"}));
    // Ids are resolved against the folder of the run, data/, and the same file is requested again
    // for its second include.
    EXPECT_EQ(requested, (Log{"data/inc/part.xml", "data/missing.xml", "data/bad.xml", "data/inc/part.xml"}));
    // Guards the two indexed reads below.
    ASSERT_GE(traces.size(), 2u);
    EXPECT_EQ(traces[0], "Warning: cannot include \"data/missing.xml\", asset does not exist.");
    EXPECT_EQ(traces[1].rfind("Warning: cannot include \"data/bad.xml\", ", 0), 0u) << traces[1];
}

TEST_F(EventRunnerTest, LookAheadFindsTheFirstListedElementOnTheRunsPath) {
    // "section" is in the list as well, yet the first row expects the element inside it: a section
    // is entered, not returned.
    auto names = rt::Dynamic(rt::makeArray({rt::Dynamic("say"), rt::Dynamic("section")}));
    struct Case {
        const char* text;
        const char* found;  // the "n" attribute of the answer, or null
    } cases[] = {
        {"<e><other/><say if='false' n='1'/><section><say n='2'/></section></e>", "2"},
        {"<e><choose><say if='false' n='1'/><say n='2'/><say n='3'/></choose></e>", "2"},
        {"<e><stop/><say n='1'/></e>", nullptr},
        {"<e><break/><say n='1'/></e>", nullptr},
        {"<e><section><break/><say n='1'/></section><say n='2'/></e>", "2"},
    };
    for (const Case& c : cases) {
        rt::Ref<platform::Xml> found = handler(c.text)->getFirst(names);
        if (!c.found) {
            EXPECT_FALSE(found) << c.text;
        } else {
            ASSERT_TRUE(found) << c.text;
            EXPECT_EQ(found->get("n").stringView(), c.found) << c.text;
        }
    }
    // Looking ahead must not run any script or call the completion.
    EXPECT_TRUE(log.empty());
}

TEST_F(EventRunnerTest, TransitionsAreDeclinedByTheBaseHandler) {
    // Nothing takes over the transition, so the element runs at once, as if the attribute weren't
    // there.
    EXPECT_EQ(run("<e><script with=\"'fade'\">log('ran')</script></e>"), (Log{"ran", "complete"}));
}

TEST_F(EventRunnerTest, UnknownNodesGoToTheCallbackWhichMayPauseTheRun) {
    auto h = handler("<e><widget/><script>log('after')</script></e>", "ui/");
    rt::Dynamic resume;
    h->onUnknownNode = rt::makeFunction([&](rt::Args a) {
        log.push_back(rt::toText(a[0].as<platform::Xml>()->get_nodeName()).str() + "@" + rt::toText(a[1]).str());
        // Answering true holds the run at this element until handleNext is called; false would let
        // it go on at once.
        return rt::Dynamic(true);
    });
    h->start();
    EXPECT_EQ(log, (Log{"widget@ui/"}));
    h->handleNext();
    EXPECT_EQ(log, (Log{"widget@ui/", "after", "complete"}));
}

TEST_F(EventRunnerTest, DeeplyNestedChoicesFailWithAScriptErrorInsteadOfExhaustingTheStack) {
    std::string text = "<e>";
    // Each level nests in the one before, far deeper than the native stack could follow by plain
    // recursion.
    for (int i = 0; i < 200000; ++i) text += "<choose>";
    text += "<script>log('deep')</script>";
    for (int i = 0; i < 200000; ++i) text += "</choose>";
    text += "</e>";
    // Running and looking ahead descend through the choices separately, so each needs its own
    // limit on depth.
    for (bool lookAhead : {false, true}) {
        auto h = handler(text);
        try {
            if (lookAhead)
                h->getFirst(rt::Dynamic(rt::makeArray({rt::Dynamic("script")})));
            else
                h->start();
            ADD_FAILURE() << "no error";
        } catch (const rt::ScriptException& e) {
            EXPECT_EQ(rt::toText(e.value()).str(), "Stack overflow");
        }
    }
}

TEST_F(EventRunnerTest, FieldsScriptsBreakStayErrorsOrEmpty) {
    auto h = handler("<e><script>log('a')</script><break/><script>log('b')</script></e>");
    h->stack = rt::makeArray();  // the runner never leaves an empty array; a script may
    // An outermost break normally ends the run. With an empty array in place of no stack there is
    // no level to leave, so the break has no effect and "b" is still logged.
    h->start();
    EXPECT_EQ(log, (Log{"a", "b", "complete"}));
    // evalXml needs this field for what it queues. Without it the script fails, which is reported
    // once and makes eval answer null instead of throwing to the caller.
    h->additional = nullptr;
    EXPECT_EQ(rt::toText(h->eval("evalXml('<a/>')")).str(), "null");
    EXPECT_EQ(scriptErrors(), 1);
}

TEST_F(EventRunnerTest, ANodeThatIsNoElementIsAnError) {
    auto h = rt::make<quonda::eventscript::EventHandler>(rt::Dynamic(), rt::Dynamic(), vars);
    try {
        // The first child is the text itself and not an element, so it has no name to act on and
        // is refused with an error that names both node types.
        h->handleNode(root("<r>text</r>")->firstChild());
        ADD_FAILURE();
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Bad node type, expected Element but found PCData");
    }
}

}  // namespace
}  // namespace eventstest
