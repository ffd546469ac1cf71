#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "InterpFixture.h"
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

}  // namespace
}  // namespace interptest
