#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "InterpFixture.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "script/StackLimit.h"

namespace interptest {

// A number kept behind a computed field whose setter tells a script callback of the change
// before it stores the value, as a native setter that dispatches an event does.
class Notifier : public rt::RefObj {
    RT_CLASS(Notifier)
public:
    double value = 1;
    int sets = 0;
    rt::Dynamic onSet;
    double getValue() { return value; }
    void setValue(double v) {
        rt::Dynamic f = onSet;
        if (!f.isNull()) rt::callFunction(rt::Dynamic(), f, rt::Args());
        value = v;  // the object is used after the script ran
        ++sets;
    }
};

void Notifier::reflect(rt::ClassBuilder<Notifier>& c) {
    c.name("test.interp.Notifier")
        .computedField("n", &Notifier::getValue, &Notifier::setValue)
        .functionField("onSet", &Notifier::onSet);
}

namespace {

class HostileTest : public InterpFixture {};

TEST_F(HostileTest, EndlessRecursionIsAScriptErrorNotACrash) {
    EXPECT_EQ(eval("function f(n) { return f(n + 1); } try { f(0); } catch (e:Dynamic) { e; }"),
              "String Stack overflow");
    EXPECT_EQ(interp->depth, 0);
    // Outside a try the innermost call reports the error once and the run goes on.
    EXPECT_EQ(eval("function g() { return g(); } g(); 'still running';"), "String still running");
    EXPECT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("Stack overflow"), std::string::npos);
}

TEST_F(HostileTest, RecursionTenThousandDeepIsAStackOverflowThatLeavesTheStateIntact) {
    EXPECT_EQ(eval("function down(n) { var m = n - 1; return n == 0 ? 0 : 1 + down(m); } "
                   "try { down(10000); } catch (e:Dynamic) { e; }"),
              "String Stack overflow");
    EXPECT_EQ(interp->depth, 0);
    EXPECT_TRUE(interp->declared.empty());
    EXPECT_EQ(eval("down(100);"), "Int 100");
}

// The main thread's stack is found without the C library's reading of the process's maps;
// the guard must still sit where the library's account of that stack puts it.
TEST_F(HostileTest, TheMainThreadsStackGuardSitsWhereTheCLibraryPutsTheStack) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    void* base = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    const size_t reserve = std::clamp<size_t>(size / 4, 128u << 10, 2u << 20);
    const char* expected = static_cast<const char*>(base) + reserve;
    EXPECT_LE(std::labs(script::StackLimit::limit() - expected), 4096L)
        << "guard " << static_cast<const void*>(script::StackLimit::limit()) << ", stack " << base << " + " << size;
}

TEST_F(HostileTest, VeryLongOperatorChainsAndNestingFailCleanly) {
    std::string chain = "1";
    for (int i = 0; i < 200000; ++i) chain += "+1";
    std::string outcome;
    try {
        outcome = eval(chain);
    } catch (const rt::ScriptException& e) {
        outcome = rt::toText(e.value()).str();
    }
    // Either the whole sum or the clean refusal; never a crash.
    EXPECT_TRUE(outcome == "Float 200001" || outcome == "Stack overflow") << outcome;
}

// Every in-place change of a native field keeps the object alive while its setter runs a
// script that drops the last reference (under the address sanitizer a freed object is seen).
TEST_F(HostileTest, AnInPlaceFieldChangeHoldsItsObjectWhileTheSetterRunsAScript) {
    setVar("Notifier", rt::Dynamic(rt::registerClass<Notifier>()->classValue()));
    const char* changes[] = {"o.n += 2;", "o.n -= 2;", "o.n *= 2;", "o.n /= 2;", "o.n %= 2;",
                             "o.n = o.n + 2;", "o.n++;", "o.n--;", "++o.n;", "--o.n;", "var r = (o.n += 2);"};
    for (const char* change : changes) {
        const std::string body = std::string("var o = new Notifier(); o.onSet = function() { o = null; }; ") + change;
        EXPECT_EQ(eval(body + " o;"), "null") << change;
        // Inside a function, where the name is a local of the call.
        EXPECT_EQ(eval("function f() { " + body + " return o; } f();"), "null") << change;
    }
    EXPECT_TRUE(traces.empty()) << traces[0];
}

TEST_F(HostileTest, ReflectionMachineryIsOutOfReachByName) {
    setVar("Interp", rt::Dynamic(rt::registerClass<script::Interp>()->classValue()));
    // Marker and hook writes from a script stay within the value model.
    EXPECT_EQ(eval("Interp.accessVar = null; var o = {a: 1}; o.a;"), "Int 1");
    EXPECT_EQ(eval("var i = new Interp(); i.declared = [{n: 'x', old: 5}]; i.restore(0); i.locals.get('x');"), "Int 5");
    EXPECT_EQ(eval("var i = new Interp(); i.restore(-4); i.variables = null; "
                   "try { i.resolve('null'); } catch (e:Dynamic) { 'unknown'; }"),
              "String unknown");
}

}  // namespace
}  // namespace interptest
