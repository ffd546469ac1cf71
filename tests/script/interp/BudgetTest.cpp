#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "InterpFixture.h"
#include "runtime/ScriptMemory.h"
#include "script/ScriptBudget.h"

namespace interptest {
namespace {

using script::ScriptBudget;

// Runs with a budget of a twentieth of a second.
class BudgetTest : public InterpFixture {
protected:
    void SetUp() override {
        InterpFixture::SetUp();
        ScriptBudget::setLimits(0.05, 0.2);
    }
    void TearDown() override {
        ScriptBudget::setLimits(ScriptBudget::kSynchronousSeconds, ScriptBudget::kSlicedSeconds);
        InterpFixture::TearDown();
    }
};

// Every way a script can go round for ever fails in the script, and a catch of the script
// itself neither stops the error nor lets the script go on.
TEST_F(BudgetTest, ScriptsThatNeverEndFailInTheScriptAndCannotCatchIt) {
    const char* scripts[] = {
        "while (true) { var a = 1; }",
        "do { var a = 1; } while (true);",
        "for (i in 0...2000000000) { var a = i; }",
        "var n = 0;\nwhile (true) n++;",
        "function f() { while (true) {} }\nf(); trace('after the call');",
        "while (true) { try { while (true) {} } catch (e:Dynamic) { trace('caught'); } }",
        "function g() { return 1; }\nwhile (true) { try { g(); } catch (e:Dynamic) {} }",
    };
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        traces.clear();
        const auto started = std::chrono::steady_clock::now();
        const std::string error = failure(text);
        EXPECT_NE(error.find("test:"), std::string::npos) << error;  // where the script was
        EXPECT_NE(error.find("The script ran past its time budget (0.05 s)"), std::string::npos) << error;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        for (const std::string& t : traces) EXPECT_EQ(t.find("caught"), std::string::npos) << t;
        for (const std::string& t : traces) EXPECT_EQ(t.find("after the call"), std::string::npos) << t;
        // The next run has its own budget.
        EXPECT_EQ(eval("var s = 0; for (i in 0...1000) s += i; s;"), "Float 499500");
    }
}

// A script function called from native code with no run around it is a run of its own:
// past its budget it is reported and yields null, as a call that fails outside a try does.
TEST_F(BudgetTest, ANativeCallOfAScriptFunctionIsARunOfItsOwn) {
    const rt::Dynamic endless = run("function() { while (true) {} }");
    const rt::Dynamic result = rt::call(endless, rt::Args());
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(ScriptBudget::running());
    const rt::Dynamic quick = run("function(x) { return x + 1; }");
    const rt::Dynamic two[] = {rt::Dynamic(1)};
    EXPECT_EQ(shown(rt::call(quick, rt::Args(two, 1))), "Int 2");
}

// A run inside another one has a budget of its own; the outer one is held to its own when
// it goes on, so a script that catches what the inner run raised still ends.
TEST_F(BudgetTest, ANestedRunHasItsOwnBudgetAndTheOuterOneStillEnds) {
    int innerRuns = 0;
    setVar("inner", rt::makeFunction([this, &innerRuns](rt::Args) {
               ++innerRuns;
               script::Parser p;
               try {
                   interp->execute(p.parseString("while (true) {}", "inner"));
               } catch (const rt::ScriptException& e) {
                   return rt::Dynamic(rt::toText(e.value()));
               }
               return rt::Dynamic();
           }));
    EXPECT_NE(eval("inner();").find("inner:1: The script ran past its time budget (0.05 s)"), std::string::npos);
    innerRuns = 0;
    const std::string outer = failure("while (true) { inner(); }");
    EXPECT_NE(outer.find("The script ran past its time budget (0.05 s)"), std::string::npos) << outer;
    EXPECT_GE(innerRuns, 1);
    EXPECT_LE(innerRuns, 2);
}

// Runs with a memory budget of 8 MB, and time enough that only the memory ends them.
class MemoryBudgetTest : public InterpFixture {
protected:
    void SetUp() override {
        InterpFixture::SetUp();
        rt::ScriptMemory::setLimit(8 * rt::ScriptMemory::kMegabyte);
    }
    void TearDown() override {
        rt::ScriptMemory::setLimit(rt::ScriptMemory::kDefaultBytes);
        InterpFixture::TearDown();
    }
};

// Every kind of storage a script can grow without end fails in the script with one clear
// error, before the heap is asked for more than the budget; a catch of the script neither
// stops the error nor lets it go on, and what the run made is given back.
TEST_F(MemoryBudgetTest, ScriptsThatGrowWithoutEndFailInTheScriptAndCannotCatchIt) {
    // A string of 1 MB, and an array of twelve references to it.
    const std::string mega = "var s = 'x'; for (i in 0...20) s = s + s; ";
    const std::string scripts[] = {
        "var s = 'x'; while (true) s = s + s;",
        "var s = 'x'; while (true) s += s;",
        "var a = []; while (true) a.push(1);",
        "var a = []; a[200000000] = 1;",
        "var a = [1]; a.resize(200000000);",
        "var m = [0 => 0]; var i = 0; while (true) { m[i] = i; i++; }",
        // Long names, so that the fields fill the budget before their search takes the time.
        "var pad = 'x'; for (i in 0...12) pad = pad + pad;\n"
        "var o = {}; var i = 0; while (true) { o[i + pad] = i; i++; }",
        "var f = null; while (true) { var g = f; f = function() { return g; }; }",
        "var list = null; while (true) list = { next: list };",
        mega + "var a = [s, s, s, s, s, s, s, s, s, s, s, s]; var t = '' + a;",
        mega + "var a = [s, s, s, s, s, s, s, s, s, s, s, s]; var t = a.join(',');",
        mega + "var o = { a: s, b: s, c: s, d: s, e: s, f: s, g: s, h: s, i: s, j: s }; var t = '' + o;",
        mega + "var parts = s.split('');",
        "while (true) { try { var s = 'x'; while (true) s = s + s; } catch (e:Dynamic) { trace('caught'); } }",
        "function grow() { var s = 'x'; while (true) s = s + s; }\ngrow(); trace('after the call');",
    };
    const int64_t before = rt::ScriptMemory::held();
    for (const std::string& text : scripts) {
        SCOPED_TRACE(text);
        traces.clear();
        const std::string error = failure(text);
        EXPECT_NE(error.find("The script ran past its memory budget (8 MB)"), std::string::npos) << error;
        for (const std::string& t : traces) EXPECT_EQ(t.find("caught"), std::string::npos) << t;
        for (const std::string& t : traces) EXPECT_EQ(t.find("after the call"), std::string::npos) << t;
        rt::Collector::collect();
        EXPECT_LT(rt::ScriptMemory::held() - before, int64_t(rt::ScriptMemory::kMegabyte));
        // The next run has its own budget.
        EXPECT_EQ(eval("var a = []; for (i in 0...1000) a.push('x' + i); a.length;"), "Int 1000");
    }
}

// A run inside another (an event's script that native code starts) shares the room of the
// run around it: what the outer run made counts against the inner one, so nesting runs
// makes no more room.
TEST_F(MemoryBudgetTest, ANestedRunSharesTheRoomOfTheRunAroundIt) {
    setVar(
        "inner", rt::makeFunction([this](rt::Args) {
            script::Parser p;
            try {
                return interp->execute(p.parseString("var t = 'x'; for (i in 0...22) t = t + t; t.length;", "inner"));
            } catch (const rt::ScriptException& e) {
                return rt::Dynamic(rt::toText(e.value()));
            }
            return rt::Dynamic();
        }));
    // A string of 4 MB (6 MB while it is made) fits on its own; after 4 MB made outside
    // it does not.
    EXPECT_EQ(eval("inner();"), "Int 4194304");
    const std::string nested = eval("var s = 'x'; for (i in 0...22) s = s + s; inner();");
    EXPECT_NE(nested.find("inner:1: The script ran past its memory budget (8 MB)"), std::string::npos) << nested;
}

}  // namespace
}  // namespace interptest
