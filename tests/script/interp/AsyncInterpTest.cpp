#include <gtest/gtest.h>

#include "InterpFixture.h"
#include "quonda/Register.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptMemory.h"
#include "script/AsyncInterp.h"
#include "script/ScriptBudget.h"

namespace interptest {
namespace {

double fakeTime = 0;
double fakeClock() {
    return fakeTime;
}

// An asynchronous interpreter on a fake clock, stepped by "enterFrame" dispatches of a test
// application. Scripts advance the clock with spend(seconds) and log with note(text).
class AsyncInterpTest : public InterpFixture {
protected:
    void SetUp() override {
        InterpFixture::SetUp();
        // Registered, so the collector can walk the application and its display root.
        quonda::registerClasses();
        quonda::display::registerClasses();
        rt::registerClass<quonda::adv::AdvApp>();
        app = rt::make<quonda::adv::AdvApp>();
        quonda::app::Application::setInstance(app);
        fakeTime = 0;
        script::AsyncInterp::setClock(&fakeClock);
        async = rt::make<script::AsyncInterp>();
        auto* log = &notes;
        async->variables->set(rt::String("spend"), rt::makeFunction([](rt::Args a) {
                                  fakeTime += a.empty() ? 0 : a[0].asNumber();
                                  return rt::Dynamic();
                              }));
        async->variables->set(rt::String("note"), rt::makeFunction([log](rt::Args a) {
                                  log->push_back(rt::toText(a.empty() ? rt::Dynamic() : a[0]).str());
                                  return rt::Dynamic();
                              }));
    }
    void TearDown() override {
        async = nullptr;
        quonda::app::Application::setInstance(nullptr);
        app = nullptr;
        script::AsyncInterp::setClock(nullptr);
        InterpFixture::TearDown();
    }

    void start(const std::string& text) {
        async->executeAsync(parse(text), rt::makeFunction([this](rt::Args a) {
                                completions.push_back(shown(a.empty() ? rt::Dynamic() : a[0]));
                                return rt::Dynamic();
                            }));
    }
    // One frame; returns the notes the scripts made during it.
    std::string frame() {
        notes.clear();
        app->dispatchEvent(rt::make<quonda::event::FloatEvent>(rt::String("enterFrame"), 1.0).get());
        std::string out;
        for (const std::string& n : notes) out += (out.empty() ? "" : ",") + n;
        return out;
    }

    rt::Ref<quonda::adv::AdvApp> app;
    rt::Ref<script::AsyncInterp> async;
    std::vector<std::string> notes;
    std::vector<std::string> completions;
};

TEST_F(AsyncInterpTest, NothingRunsBeforeTheNextFrameAndAPlainScriptEndsInItsFirst) {
    start("note('ran'); 4");
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(frame(), "ran");
    EXPECT_EQ(completions, std::vector<std::string>{"null"});  // no return: returnValue
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AsyncInterpTest, StatementsAreSlicedByTheTimeSpentInEachFrame) {
    start("{ note('a'); spend(0.003); note('b'); spend(0.003); note('c'); note('d'); spend(0.01); note('e'); }");
    // a, then the spend that crosses the slice ends the frame.
    EXPECT_EQ(frame(), "a,b");
    EXPECT_EQ(frame(), "c,d");
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(frame(), "e");
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AsyncInterpTest, ALoopPassLongerThanTheSliceRunsOncePerFrame) {
    start("var i = 0; while (i < 3) { note('pass' + i); i++; spend(0.02); } note('end');");
    EXPECT_EQ(frame(), "pass0");
    EXPECT_EQ(frame(), "pass1");
    EXPECT_EQ(frame(), "pass2");
    EXPECT_EQ(frame(), "end");
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AsyncInterpTest, ReturnEndsTheWholeRunAndHandsItsValueOver) {
    start("{ for (i in 0...10) { note('i' + i); if (i == 1) return 'done'; spend(0.01); } note('never'); }");
    EXPECT_EQ(frame(), "i0");
    EXPECT_EQ(frame(), "i1");
    EXPECT_EQ(completions, std::vector<std::string>{"String done"});
    EXPECT_TRUE(async->queue->items.empty());
    EXPECT_EQ(frame(), "");
}

TEST_F(AsyncInterpTest, BreakOutsideALoopIsReportedAndEndsTheRun) {
    start("{ note('a'); break; note('b'); }");
    EXPECT_EQ(frame(), "a");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("Script Error: Invalid break"), std::string::npos) << traces[0];
    EXPECT_EQ(completions.size(), 1u);
    // Errors of a step end the run the same way.
    start("{ note('x'); undefinedName; note('y'); }");
    EXPECT_EQ(frame(), "x");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_NE(traces[1].find("Script Error: test:1: Unknown variable: undefinedName"), std::string::npos) << traces[1];
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(AsyncInterpTest, LoopsConsumeTheirOwnBreakAndContinue) {
    start("var k = 0; while (true) { k++; if (k == 2) continue; if (k == 4) break; note('k' + k); } note('out');");
    std::string all;
    for (int i = 0; i < 10 && completions.empty(); ++i) all += frame() + ";";
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_NE(all.find("k1"), std::string::npos);
    EXPECT_EQ(all.find("k2"), std::string::npos);
    EXPECT_NE(all.find("k3"), std::string::npos);
    EXPECT_NE(all.find("out"), std::string::npos);
}

TEST_F(AsyncInterpTest, WhileConditionsFollowTheInequalityRule) {
    // A String keeps the loop going; null ends it.
    start("var c = 'go'; var n = 0; while (c) { n++; if (n == 3) c = null; } note('n' + n);");
    std::string all;
    for (int i = 0; i < 10 && completions.empty(); ++i) all += frame();
    EXPECT_EQ(all, "n3");
}

TEST_F(AsyncInterpTest, DeclarationsLiveAcrossFramesUntilTheirBlockEnds) {
    async->setLocal(rt::String("data"), rt::Dynamic(7));
    start("{ var v = data + 1; spend(0.01); note('v' + v); for (i in [1, 2]) { spend(0.01); note('i' + i); } }");
    EXPECT_EQ(frame(), "");
    // Reaching the loop is a short step; its first pass then fits in the same frame.
    EXPECT_EQ(frame(), "v8,i1");
    EXPECT_EQ(frame(), "i2");
    frame();
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_TRUE(async->declared.empty());
    EXPECT_FALSE(async->locals->mapExists(rt::Dynamic("v")) && !async->locals->mapGet(rt::Dynamic("v")).isNull());
    EXPECT_EQ(shown(async->locals->cellOf(script::Names::intern("data"))->r), "Int 7");
}

TEST_F(AsyncInterpTest, TheIterableIsEvaluatedOnceWhenTheLoopIsReached) {
    start("var calls = 0; function src() { calls++; return [1, 2, 3]; } for (x in src()) {} note('calls' + calls);");
    std::string all;
    for (int i = 0; i < 10 && completions.empty(); ++i) all += frame();
    EXPECT_EQ(all, "calls1");
}

TEST_F(AsyncInterpTest, ACompletionMayStartTheNextRun) {
    auto second = parse("note('second')");
    script::AsyncInterp* in = async.get();
    async->executeAsync(parse("note('first')"), rt::makeFunction([in, second](rt::Args) {
                            in->executeAsync(second, rt::Dynamic());
                            return rt::Dynamic();
                        }));
    EXPECT_EQ(frame(), "first");
    EXPECT_EQ(frame(), "second");
    EXPECT_EQ(frame(), "");
}

// No platform runs here, so its clock stands still, as it does within a headless frame; the
// slice must still end.
TEST_F(AsyncInterpTest, TheRealClockEndsTheSliceOfAnEndlessLoop) {
    script::AsyncInterp::setClock(nullptr);
    start("var n = 0; while (true) { n++; if (n == 100000000) return n; }");
    frame();
    ASSERT_TRUE(completions.empty());
    EXPECT_FALSE(async->queue->items.empty());
    frame();
    EXPECT_TRUE(completions.empty());
    // The run is ended by hand, so that nothing of it outlives the test.
    async->queue->items.clear();
    frame();
    EXPECT_EQ(completions.size(), 1u);
}

// The script time of every slice counts towards one budget for the whole run: a loop that
// spends a second a frame ends in the frame after its third second, with the whole
// budget's error, and its completion still runs.
TEST_F(AsyncInterpTest, ARunSpreadOverFramesEndsWhenItsWholeBudgetIsSpent) {
    script::ScriptBudget::setLimits(10, 3);
    start("while (true) { note('pass'); spend(1); }");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), "pass") << i;
    EXPECT_FALSE(async->ranPastBudget());
    EXPECT_EQ(frame(), "");
    script::ScriptBudget::setLimits(script::ScriptBudget::kSynchronousSeconds, script::ScriptBudget::kSlicedSeconds);
    EXPECT_TRUE(async->ranPastBudget());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("Script Error: test:1: The script ran past its time budget (3 s)"), std::string::npos)
        << traces[0];
    EXPECT_EQ(completions.size(), 1u);
}

// Frames between the slices take real time too (drawing, meshing), which on a slow machine
// is many times the slices' own: a run also ends when it has taken twice its budget in real
// time since it began, though its slices spent little.
TEST_F(AsyncInterpTest, ARunSpreadOverFramesEndsWhenItHasTakenTwiceItsBudgetInRealTime) {
    script::ScriptBudget::setLimits(10, 3);
    start("while (true) { note('pass'); spend(0.01); }");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(), "pass") << i;
        fakeTime += 2;  // the rest of the frame
    }
    EXPECT_FALSE(async->ranPastBudget());
    EXPECT_EQ(frame(), "");
    script::ScriptBudget::setLimits(script::ScriptBudget::kSynchronousSeconds, script::ScriptBudget::kSlicedSeconds);
    EXPECT_TRUE(async->ranPastBudget());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("Script Error: test: The script ran past its time budget (6 s of real time)"),
              std::string::npos)
        << traces[0];
    EXPECT_EQ(completions.size(), 1u);
}

// The slices of a run share one memory budget from the run's start: a run that keeps a
// little of each frame ends once the whole has grown past the budget, though no slice did.
TEST_F(AsyncInterpTest, ARunSpreadOverFramesEndsWhenWhatItMadeGrowsPastItsMemoryBudget) {
    rt::ScriptMemory::setLimit(4 * rt::ScriptMemory::kMegabyte);
    start(
        "var s = 'x'; for (i in 0...18) s = s + s; var kept = [];\n"
        "while (true) { kept.push(s + kept.length); note('pass'); spend(0.01); }");
    int frames = 0;
    while (!async->ranPastBudget() && frames < 100) {
        frame();
        ++frames;
    }
    rt::ScriptMemory::setLimit(rt::ScriptMemory::kDefaultBytes);
    EXPECT_TRUE(async->ranPastBudget());
    EXPECT_GT(frames, 4);
    EXPECT_LT(frames, 30);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("Script Error: test: The script ran past its memory budget (4 MB)"), std::string::npos)
        << traces[0];
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AsyncInterpTest, RunsNeedAGameApplication) {
    quonda::app::Application::setInstance(nullptr);
    EXPECT_THROW(start("1"), rt::ScriptException);
}

}  // namespace
}  // namespace interptest
