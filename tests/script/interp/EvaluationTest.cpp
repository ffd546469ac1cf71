#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "InterpFixture.h"
#include "runtime/ArrayObj.h"
#include "script/Locals.h"

namespace interptest {
namespace {

class EvaluationTest : public InterpFixture {
protected:
    // `me` (the interpreter, whose `locals` scripts read by name) and `listed(map)`, the
    // map's names in its own order.
    void exposeLocals() {
        setVar("me", rt::Dynamic(interp));
        setVar("listed", rt::makeFunction([](rt::Args a) {
                   const auto* map = dynamic_cast<const rt::MapObj*>(a[0].asObject());
                   return rt::Dynamic(rt::makeArray(map ? map->mapKeys() : std::vector<rt::Dynamic>{}));
               }));
    }
    // Whether an object the script is given as `obj`, and drops, is held by nothing else
    // once the script has run.
    bool letGoBy(const char* script) {
        auto held = rt::make<rt::AnonObj>();
        interp->variables->set(rt::String("obj"), rt::Dynamic(held));
        run(script);
        return held->refCount() == 1;
    }
};

struct Case {
    const char* script;
    const char* result;
};

TEST_F(EvaluationTest, ExpressionKindsGiveTheirValues) {
    const Case cases[] = {
        {"2.0", "Int 2"},
        {"2.5", "Float 2.5"},
        {"'x'", "String x"},
        {"{ var q = 1; }", "null"},
        {"{ 1; 2; }", "Int 2"},
        {"return 5;", "Int 5"},
        {"var t = 3; -t;", "Float -3"},
        {"var t = -1; -t;", "Int 1"},
        {"~2.7", "Int -3"},
        {"!1", "Bool false"},
        {"!0", "Bool true"},
        {"!2", "Bool true"},
        {"!null", "Bool true"},
        {"!'x'", "Bool false"},
        {"if (1) 'a' else 'b'", "String a"},
        {"if (2) 'a' else 'b'", "String b"},
        {"if ('true') 'a' else 'b'", "String b"},
        {"if (null) 'a'", "null"},
        {"true ? 1 : 2", "Int 1"},
        {"1.0 ? 1 : 2", "Int 1"},
        {"{ var o = {a: 1, __b: 2}; o.b; }", "Int 2"},
        {"switch (1) { case 1.0: 'one'; default: 'other'; }", "String one"},
        {"switch (3) { case 1, 2: 'low'; }", "null"},
        {"switch ('x') { case 'y': 1; default: 9; }", "Int 9"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(EvaluationTest, SwitchStopsEvaluatingCaseValuesOnceOneMatches) {
    EXPECT_EQ(eval("var n = 0; function v(x) { n++; return x; } switch (2) { case v(1), v(2), v(3): 'm'; case v(4): "
                   "'n'; }; n;"),
              "Int 2");
}

// Lists of a prepared tree (statements, parameters, object fields, switch cases and their
// values) longer than one block of its storage, beside short ones made before and after.
TEST_F(EvaluationTest, ListsLongerThanAStorageBlockKeepEveryItem) {
    const int n = 1500;
    std::string params, sum, fields, cases, values, block;
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        params += (i ? ", p" : "p") + k;
        sum += " + p" + k;
        fields += (i ? ", f" : "f") + k + ": " + k;
        cases += "case " + k + ": 'c" + k + "'; ";
        values += (i ? ", " : "") + std::to_string(n + i);
        block += "t += " + k + "; ";
    }
    std::string args;
    for (int i = 0; i < n; ++i) args += (i ? ", " : "") + std::to_string(i % 7);
    EXPECT_EQ(eval("function wide(" + params + ") { return 0" + sum + "; } wide(" + args + ");"), "Float 4495");
    EXPECT_EQ(eval("var o = {" + fields + "}; '' + o.f0 + ',' + o.f1023 + ',' + o.f1024 + ',' + o.f1499;"),
              "String 0,1023,1024,1499");
    EXPECT_EQ(eval("switch (1499) { " + cases + "case " + values + ": 'v'; }"), "String c1499");
    EXPECT_EQ(eval("switch (2999) { case 1: 'a'; case " + values + ": 'v'; default: 'd'; }"), "String v");
    EXPECT_EQ(eval("var t = 0; { " + block + " } t;"), "Float 1124250");
}

TEST_F(EvaluationTest, VarShadowsAndTheBlockEndRestoresTheEarlierBinding) {
    EXPECT_EQ(eval("var x = 1; { var x = x + 1; x; }"), "Int 2");
    EXPECT_EQ(eval("var x = 1; { var x = x + 1; } x;"), "Int 1");
    // Without an earlier local the new local's initial value reads the variable.
    setVar("y", rt::Dynamic(10));
    EXPECT_EQ(eval("{ var y = y + 1; y; }"), "Int 11");
    EXPECT_EQ(eval("{ var y = 5; } y;"), "Int 10");
    // A loop's block declaring again where its last local ended logs what the entry holds
    // then, a value a script put there included, and puts that back at the block's end.
    setVar("me", rt::Dynamic(interp));
    EXPECT_EQ(eval("var i = 0; var seen = [];\n"
                   "while (i < 4) { seen.push(me.locals.get('v')); if (i == 1) me.locals.set('v', 'put'); "
                   "var v = i; var w = v; seen.push(w); i++; }\n"
                   "var r = [seen, me.locals.get('v'), me.locals.get('w')]; r;"),
              "Object [[null,0,null,1,put,2,put,3],put,null]");
}

TEST_F(EvaluationTest, ALoopsBlockEndsEveryLocalItDeclaredWhateverTheyHeldAndWhateverTheScriptMoved) {
    // Each pass declares nothing, a string, numbers, an object and another local's value
    // anew; one pass takes a local out of the map by name, another rewrites the log by
    // name. Every pass starts from fresh locals, and the loop leaves each key holding null,
    // the log as it was and the object released.
    exposeLocals();
    EXPECT_TRUE(letGoBy("var i = 0; var seen = [];\n"
                        "while (i < 3) { var a; var s = 'x'; var b = i; var o = obj; var c = b;\n"
                        "  seen.push([a, s, b, c, me.declared.length]);\n"
                        "  if (i == 1) me.locals.remove('s'); if (i == 2) me.declared = me.declared;\n"
                        "  a = 5; i++; }\n"
                        "obj = null; result = [seen, me.locals.get('a'), me.locals.get('b'), me.locals.get('o'), "
                        "me.locals.get('c'), me.locals.exists('s'), me.declared.length];"));
    EXPECT_EQ(eval("result"), "Object [[[null,x,0,0,7],[null,x,1,1,7],[null,x,2,2,7]],null,null,null,null,true,2]");
}

TEST_F(EvaluationTest, ExecuteRestoresDeclarationsOfTheGivenLocalsButKeepsAssignments) {
    auto locals = rt::make<script::Locals>();
    script::Name a = script::Names::intern("a");
    locals->declare(a, rt::Dynamic(1));
    script::Cell* before = locals->cellOf(a);
    interp->execute(parse("a = 7; var a = 9; var b = 3;"), locals);
    EXPECT_EQ(locals->cellOf(a), before);
    EXPECT_EQ(shown(before->r), "Int 7");
    // b was declared and undone: its key remains, holding null.
    EXPECT_TRUE(locals->mapExists(rt::Dynamic("b")));
    EXPECT_TRUE(locals->mapGet(rt::Dynamic("b")).isNull());
}

TEST_F(EvaluationTest, BreakAndContinueOutsideLoopsAreStringErrorsThatLeaveTheStateIntact) {
    EXPECT_EQ(failure("break;"), "Invalid break");
    EXPECT_EQ(failure("{ var q = 1; continue; }"), "Invalid continue");
    EXPECT_EQ(interp->depth, 0);
    EXPECT_TRUE(interp->declared.empty());
    // Inside a function: the function's own top.
    EXPECT_EQ(failure("try { (function() { break; })(); } catch (e:Dynamic) { throw 'caught ' + e; }"),
              "caught Invalid break");
}

TEST_F(EvaluationTest, UnknownNamesAndOperatorsRaiseErrorsWithPositions) {
    EXPECT_EQ(failure("\n\nzz + 1"), "test:3: Unknown variable: zz");
    // Arguments are evaluated before the callee.
    EXPECT_EQ(eval("var ran = false; try { f(ran = true); } catch (e:Dynamic) {} ran;"), "Bool true");
    EXPECT_EQ(failure("f(1)"), "test:1: Unknown variable: f");
    EXPECT_EQ(failure("var o = null;\no.m();"), "test:2: Invalid access to field m");
    EXPECT_EQ(failure("1 = 2"), "test:1: Invalid operator: =");
}

TEST_F(EvaluationTest, AGlobalReadAgainByTheSameNodeFollowsEveryChangeOfTheVariablesMap) {
    // One loop reads g at one node each pass; between passes a native function changes the
    // map in each way that moves, drops or replaces entries.
    std::vector<std::string> seen;
    int pass = 0;
    rt::Dynamic step = rt::makeFunction([&](rt::Args a) {
        seen.push_back(shown(a[0]));
        rt::StringMap& v = *interp->variables;
        const rt::String g("g");
        switch (++pass) {
        case 1: v.set(g, rt::Dynamic(2)); break;  // value replaced in place
        case 2:                                   // entries moved by growth
            for (int i = 0; i < 200; ++i) v.set(rt::String("pad" + std::to_string(i)), rt::Dynamic(i));
            v.set(g, rt::Dynamic(3));
            break;
        case 3:  // removed and put back at another position
            v.remove(g);
            for (int i = 0; i < 200; ++i) v.remove(rt::String("pad" + std::to_string(i)));
            v.set(g, rt::Dynamic(4));
            break;
        case 4: {  // cleared: another key now sits where g was
            rt::Dynamic self = v.get(rt::String("step"));
            v.clear();
            v.set(rt::String("other"), rt::Dynamic(-1));
            v.set(rt::String("step"), self);
            v.set(g, rt::Dynamic(5));
            break;
        }
        case 5: {  // another map, holding g at the position the first one had
            auto other = rt::make<rt::StringMap>();
            other->set(rt::String("other"), rt::Dynamic(-2));
            other->set(rt::String("step"), v.get(rt::String("step")));
            other->set(g, rt::Dynamic(6));
            interp->variables = other;
            break;
        }
        case 6: v.set(g, rt::Dynamic()); break;  // null, still there
        default: v.remove(g); break;
        }
        return rt::Dynamic();
    });
    setVar("g", rt::Dynamic(1));
    setVar("step", step);
    EXPECT_EQ(failure("var i = 0;\nwhile (i < 100) { step(g); i++; }"), "test:2: Unknown variable: g");
    EXPECT_EQ(seen, (std::vector<std::string>{"Int 1", "Int 2", "Int 3", "Int 4", "Int 5", "Int 6", "null"}));
}

TEST_F(EvaluationTest, ANameReadAgainByTheSameNodeFollowsItsEntryToEveryMapAndPosition) {
    // One tree, whose nodes remember where they last found o, runs with locals maps that hold
    // o elsewhere, hold another name there, hold o as a record a script put by name, or do
    // not hold it (the global then), and on a second interpreter: each run must update the
    // object that its own o names, and only that one.
    script::ExprPtr tree = parse("o.x = o.x + 1; o.x += 10; o.x");
    auto object = [](double x) {
        auto o = rt::make<rt::AnonObj>();
        o->set("x", rt::Dynamic(x));
        return rt::Dynamic(o);
    };
    auto name = [](const char* text) { return script::Names::intern(text); };
    struct Case {
        const char* what;
        std::vector<const char*> before;  // names declared ahead of o
        bool asRecord = false;            // o held as a record with r, not as a cell
        bool noLocal = false;             // o only a global
    };
    const Case cases[] = {
        {"first position", {}},
        {"another name where o was", {"pad"}},
        {"further on", {"p", "q", "s"}},
        {"back at the first", {}},
        {"a record put by name", {}, true},
        {"no local: the global", {}, false, true},
    };
    const rt::Dynamic global = object(500);
    setVar("o", global);
    double globalX = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Ref<script::Locals> l = rt::make<script::Locals>();
        for (const char* n : c.before) l->declare(name(n), object(-1));
        const rt::Dynamic mine = object(1000);
        if (c.asRecord) {
            auto record = rt::make<rt::AnonObj>();
            record->set("r", mine);
            l->put(name("o"), rt::Dynamic(record));
        } else if (!c.noLocal) {
            l->declare(name("o"), mine);
        }
        const rt::Dynamic result = interp->execute(tree, l);
        if (c.noLocal) {
            globalX += 11;
            EXPECT_EQ(shown(result), shown(rt::Dynamic(globalX)));
        } else {
            EXPECT_EQ(shown(result), "Float 1011");
            EXPECT_EQ(shown(rt::readMember(mine, "x", false)), "Float 1011");
        }
        for (const char* n : c.before) EXPECT_EQ(shown(rt::readMember(l->cellOf(name(n))->r, "x", false)), "Float -1");
        EXPECT_EQ(shown(rt::readMember(global, "x", false)), shown(rt::Dynamic(globalX)));
    }
    // Another interpreter, whose locals hold o after two other names, runs the same tree.
    auto other = rt::make<script::Interp>();
    rt::Ref<script::Locals> l = rt::make<script::Locals>();
    l->declare(name("a"), rt::Dynamic(1));
    l->declare(name("b"), rt::Dynamic(2));
    const rt::Dynamic mine = object(2000);
    l->declare(name("o"), mine);
    EXPECT_EQ(shown(other->execute(tree, l)), "Float 2011");
    EXPECT_EQ(shown(rt::readMember(global, "x", false)), shown(rt::Dynamic(globalX)));
}

TEST_F(EvaluationTest, ALocalsMapStillHeldWhenItsCallEndsKeepsItsEntriesThroughLaterCalls) {
    rt::Ref<script::Locals> held;
    setVar("grab", rt::makeFunction([&](rt::Args) {
               if (!held) held = interp->locals;
               return rt::Dynamic();
           }));
    EXPECT_EQ(eval("var k = 7; function f(a) { grab(); return a + k; } f(1) * 100 + f(5) + f(2)"), "Float 821");
    ASSERT_TRUE(held);
    auto cellValue = [&](const char* name) {
        script::Locals::Entry* e = held->find(script::Names::intern(name));
        return e && e->cell ? shown(e->cell->r) : std::string("none");
    };
    EXPECT_EQ(cellValue("a"), "Int 1");
    EXPECT_EQ(cellValue("k"), "Int 7");
}

TEST_F(EvaluationTest, CellsOfEndedCallsAreNeverSharedWithClosuresOrLaterDeclarations) {
    // Many calls end between making closures and calling them, and declarations follow.
    EXPECT_EQ(eval("function mk(a) { var b = a + 1; return function() { a += 100; return a + b; }; }\n"
                   "function id(x) { return x; }\n"
                   "var f = mk(1); var g = mk(2); var i = 0; while (i < 20) { id(i); i++; }\n"
                   "var c = 9; var d = 10; f(); f() * 1000 + g() + c + d + id(0) + i"),
              "Float 203144");
    // Parameters that a closure keeps stay its own through later calls of the same function,
    // recursive ones included.
    EXPECT_EQ(eval("function mk(a) { return function() { a += 1; return a; }; }\n"
                   "var f = mk(10); var g = mk(20); f(); f() * 100 + g()"),
              "Float 1221");
    EXPECT_EQ(eval("function r(n) { if (n == 0) return []; var l = r(n - 1); l.push(function() { return n; }); "
                   "return l; }\n"
                   "var fs = r(3); fs[0]() * 100 + fs[1]() * 10 + fs[2]()"),
              "Int 123");
    // A function that declares many locals, called in a loop, sees fresh ones each time.
    EXPECT_EQ(eval("function h(n) { var s; if (n > 0) s = n; var t = s; return t; } h(4); h(0) == null"), "Bool true");
}

TEST_F(EvaluationTest, CellsLeftAtTheEndOfABlockAreEmptiedAndNeverSharedWithAClosure) {
    // A closure keeps the cells of its pass; later passes and blocks declare fresh ones.
    EXPECT_EQ(eval("var fs = []; var i = 0;\n"
                   "while (i < 3) { var v = i * 10; var w = v + 1; if (i == 1) fs.push(function() { return v + w; }); "
                   "i++; }\n"
                   "while (i < 6) { var v = 99; var w = 99; i++; }\n"
                   "{ var v = 7; }\n"
                   "fs[0]();"),
              "Int 21");
    // A value that only a block's local held is let go when the block ends.
    EXPECT_TRUE(letGoBy("{ var o = obj; var p = o; } obj = null; 0;"));
}

TEST_F(EvaluationTest, ALocalIsOneBindingWhoeverElseComesToHoldIt) {
    // The undo log holds the earlier x while the new one's initial value assigns to it.
    EXPECT_EQ(eval("var x = 1; { var x = (x = 5) + 1; } x;"), "Int 5");
    // A script holding the map's entry writes and reads the local itself.
    setVar("me", rt::Dynamic(interp));
    EXPECT_EQ(eval("var y = 1; var c = me.locals.get('y'); y = 2; c.r = c.r * 10; [y, c.r];"), "Object [20,20]");
    // A compound assignment stores into the binding it read, even when its right side puts
    // a new one under the name.
    rt::Dynamic oldCell;
    setVar("rebind", rt::makeFunction([&](rt::Args) {
               oldCell = interp->locals->mapGet(rt::Dynamic("z"));
               interp->locals->put(script::Names::intern("z"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic(100))));
               return rt::Dynamic(1);
           }));
    EXPECT_EQ(eval("var z = 1; z += rebind(); z;"), "Int 100");
    // What a call puts into its locals map stays out of the map its closure copied.
    EXPECT_EQ(eval("var k = 1; var f = function() { return [k, me.locals.exists('x'), me.locals.set('x', 2), "
                   "me.locals.set('k', 3)]; };"
                   " [f(), f(), k, me.locals.exists('x')];"),
              "Object [[1,false,null,null],[1,false,null,null],1,false]");
    ASSERT_NE(script::Cell::of(oldCell), nullptr);
    EXPECT_EQ(shown(script::Cell::of(oldCell)->r), "Int 2");
}

TEST_F(EvaluationTest, AMapGivenAtConstructionIsUsedAsItIs) {
    auto vars = rt::make<rt::StringMap>();
    interp = rt::make<script::Interp>(vars);
    EXPECT_EQ(failure("null"), "test:1: Unknown variable: null");
    vars->set(rt::String("null"), rt::Dynamic());
    EXPECT_EQ(eval("null"), "null");
    EXPECT_FALSE(vars->exists(rt::String("trace")));
}

TEST_F(EvaluationTest, NamedFunctionsGoToVariablesAtTheTopAndToLocalsInsideFunctions) {
    run("function f() { return 1; }");
    EXPECT_TRUE(rt::isFunctionValue(var("f")));
    EXPECT_EQ(eval("function outer(n) { function fact(k) { return k <= 1 ? 1 : k * fact(k - 1); } return fact(n); } "
                   "outer(5);"),
              "Int 120");
    EXPECT_FALSE(interp->variables->exists(rt::String("fact")));
    // The same in a call whose locals are still empty when the inner function is made.
    EXPECT_EQ(eval("function outer2() { function fact(k) { return k <= 1 ? 1 : k * fact(k - 1); } return fact(4); } "
                   "outer2() + outer2();"),
              "Int 48");
}

TEST_F(EvaluationTest, ClosuresEndedOnAnotherThreadLeaveTheirMapsToNoOne) {
    // More closures than a thread keeps spare maps for, their last references dropped on a
    // thread that then ends; the maps made afterwards are whole and fresh.
    const char* make = "var fs = []; var i = 0; while (i < 40) { var v = i; var w = v * 2; "
                       "fs.push(function() { return v + w; }); i++; } fs;";
    rt::Dynamic made = run(make);
    std::thread([held = std::move(made)]() mutable { held = rt::Dynamic(); }).join();
    EXPECT_EQ(eval(std::string(make) + " fs[0]() * 1000 + fs[39]();"), "Int 117");
}

TEST_F(EvaluationTest, AFunctionMadeWhereNoLocalIsVisibleStartsEveryCallEmpty) {
    setVar("me", rt::Dynamic(interp));
    // Made in an empty map: locals declared later at the top and in earlier calls, and what
    // a call puts into its map by name, stay out of the next call.
    EXPECT_EQ(eval("function f(p) { var seen = [me.locals.exists('later'), me.locals.exists('put'), "
                   "me.locals.exists('mine')]; var mine = p; me.locals.set('put', p); return seen; }\n"
                   "var later = 1; [f(1), f(2), f(3).length];"),
              "Object [[false,false,false],[false,false,false],3]");
    // The same for a function made by a call that has no locals yet.
    EXPECT_EQ(eval("function mk() { return function(q) { var r = [me.locals.exists('x'), me.locals.exists('q')]; "
                   "me.locals.set('x', q); return r; }; }\n"
                   "var g = mk(); [g(1), g(2)];"),
              "Object [[false,true],[false,true]]");
}

TEST_F(EvaluationTest, ClosuresShareCellsUntilANewDeclaration) {
    EXPECT_EQ(eval("var x = 1; var f = function() { return x; }; x = 2; f();"), "Int 2");
    EXPECT_EQ(eval("var x = 1; var f = function() { return x; }; var x = 3; f();"), "Int 1");
    // Assignments made inside the closure reach the defining scope.
    EXPECT_EQ(eval("var c = 0; var inc = function() { c += 1; }; inc(); inc(); c;"), "Int 2");
}

TEST_F(EvaluationTest, AClosureMadeAmongManyLocalsFindsEachOfThemThroughItsCopy) {
    // More locals than a map scans, some declared again: the closure's copy and a call's
    // map, once it declares its own, find every name and write the shared cells.
    std::string text = "function outer() { ";
    for (int i = 0; i < 30; ++i) text += "var v" + std::to_string(i) + " = " + std::to_string(i) + "; ";
    text += "var v13 = 1000; var f = function(k) { var own = k; v0 += 100; return v29 + v13 + v7 + own; }; "
            "return [f(1), f(2), v0, v29]; } outer();";
    EXPECT_EQ(eval(text), "Object [1037,1038,200,29]");
    // Names removed from such a map by a script, the map staying past the scan's size, then
    // falling below it, then growing past it again: every name left is found each time.
    setVar("me", rt::Dynamic(interp));
    text = "function g() { ";
    for (int i = 0; i < 30; ++i) text += "var v" + std::to_string(i) + " = " + std::to_string(i) + "; ";
    text += "me.locals.remove('v3'); var seen = [v0, v29, me.locals.exists('v3')]; "
            "for (i in 10...20) me.locals.remove('v' + i); seen.push([v0, v9, v29, me.locals.exists('v15')]); "
            "var w0 = 1; var w1 = 2; var w2 = 3; var w3 = 4; var w4 = 5; var w5 = 6; var w6 = 7; var w7 = 8; "
            "seen.push([v0, v29, w0, w7, me.locals.exists('v12')]); return seen; } g();";
    EXPECT_EQ(eval(text), "Object [0,29,false,[0,9,29,false],[0,29,1,8,false]]");
}

TEST_F(EvaluationTest, AClosureThatOnlyComputesKeepsTheLocalsItNamesAndSeesThemAsEveryOtherDoes) {
    // Reads, writes and the closures made inside one, whose names count for the one
    // they are made in; parameters and declarations hide the locals of their names.
    const Case cases[] = {
        {"var a = 1; var b = 2; var c = 3; var f = function() { c += a; return function() { b *= 2; return b + c; }; };"
         "var g = f(); var r = [g(), g()]; a = 10; var h = f(); r.push(h()); r.push(b); r.push(c); r;",
         "Object [8,12,30,16,14]"},
        {"var x = 5; var y = 6; var mk = function() { return function() { return x; }; }; var inner = mk(); x = 7;"
         "inner();",
         "Int 7"},
        {"var p = 1; var q = 2; var f = function(p) { var q = p * 3; return p + q; }; [f(5), p, q];",
         "Object [20,1,2]"},
        {"var n = 4; var f = function() { function fact(k) { return 0; } var t = 0;"
         "for (i in 0...n) { try { t += i; throw t; } catch (e:Dynamic) { t = e; } } return t; }; f();",
         "Int 6"},
        {"var s = 0; var f = function(k) { switch (k) { case 1: s += 10; default: s += 1; } return [s, {v: s}.v > 0]; };"
         "f(1); f(2);",
         "Object [11,true]"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    // A local the closure does not name is not kept by it: the block's value goes with the block.
    EXPECT_TRUE(letGoBy("keep = []; { var big = obj; var n = 1; keep.push(function() { return n + 1; }); } "
                        "obj = null; 0;"));
    EXPECT_EQ(eval("keep[0]()"), "Int 2");
    // A body that calls anything may reach the locals by name through the interpreter.
    exposeLocals();
    EXPECT_EQ(eval("var u = 1; var w = 2; var f = function() { return listed(me.locals); }; f();"), "Object [u,w]");
    EXPECT_FALSE(letGoBy("keep = []; { var big = obj; keep.push(function() { return listed(me.locals); }); } "
                         "obj = null; 0;"));
}

TEST_F(EvaluationTest, AClosureKeepsEveryLocalWhenALocalHasANameNoIdentifierCanHave) {
    // The name "" put by name: the toString an operator calls, with no arguments, can ask
    // for it through the interpreter even where the closure's body calls nothing.
    exposeLocals();
    EXPECT_EQ(eval("me.locals.set('', 5); var o = {toString: me.resolve}; var f = function() { return '' + o; }; f();"),
              "String null");
    EXPECT_TRUE(traces.empty());
}

TEST_F(EvaluationTest, EachPassOfALoopGivesItsClosuresCellsOfTheirOwn) {
    // A for loop's variable and a var of the body are new cells every pass; a counter
    // declared outside the loop is one cell, seen at its last value.
    EXPECT_EQ(eval("var fs = []; for (i in 0...3) { var v = i * 10; fs.push(function() { v += 1; return [i, v]; }); } "
                   "var seen = [fs[0](), fs[1](), fs[0]()]; seen;"),
              "Object [[0,1],[1,11],[0,2]]");
    EXPECT_EQ(eval("var gs = []; var j = 0; while (j < 3) { var w = j; gs.push(function() { return [j, w]; }); j++; } "
                   "var seen = [gs[0](), gs[2]()]; seen;"),
              "Object [[3,0],[3,2]]");
}

TEST_F(EvaluationTest, ACallsLocalsReadByNameMidCallHoldItsBindingsInDeclarationOrder) {
    exposeLocals();
    // The parameters, then the vars declared so far; a var's own value is evaluated before
    // it is declared. The cells are the call's own: a write through one is the local's.
    EXPECT_EQ(eval("function f(a, b) { var c = a + b; var seen = listed(me.locals); me.locals.get('a').r = 7; "
                   "return [seen, me.locals.get('c').r, a]; } f(1, 2);"),
              "Object [[a,b,c],3,7]");
    // A closure's map starts with what it captured, its parameters after; g itself is
    // declared only once the function is made, so it is not among them.
    EXPECT_EQ(eval("var outer = 5; var g = function(p) { return listed(me.locals); }; g(0);"), "Object [outer,p]");
}

TEST_F(EvaluationTest, ACallStartsFromExactlyItsParametersWhateverTheCallBeforeItLeft) {
    exposeLocals();
    // Calls of functions whose parameters share only their first name, fewer or more of
    // them, or that declare locals of their own, one after another and nested.
    EXPECT_EQ(eval("function f(a, b) { return [listed(me.locals), a, b]; }\n"
                   "function g(a, c) { return [listed(me.locals), a, c]; }\n"
                   "function h(a) { var d = a; return [listed(me.locals), d]; };\n"
                   "[f(1, 2), g(3, 4), g(5, 6), h(7), f(8, 9), h(10), g(11, h(12))];"),
              "Object [[[a,b],1,2],[[a,c],3,4],[[a,c],5,6],[[a,d],7],[[a,b],8,9],[[a,d],10],[[a,c],11,[[a,d],12]]]");
    // A value handed to a call whose kept map differed is let go when the call ends.
    EXPECT_TRUE(
        letGoBy("function f(a, b) { return 0; } function g(a, c) { return 0; } f(1, 2); g(obj, 3); obj = null; 0;"));
    // A local or parameter holding a function is called in place of the global of its name.
    EXPECT_EQ(eval("function k() { return 'global'; } function m(k) { return k(); } "
                   "function n() { var k = function() { return 'var'; }; return k(); } "
                   "0; [m(function() { return 'parameter'; }), n(), k()];"),
              "Object [parameter,var,global]");
}

TEST_F(EvaluationTest, AnErrorInsideAFunctionNamesTheLineOfTheFailingNode) {
    EXPECT_EQ(eval("function f(o) {\n  var a = 1;\n  return a + o.x.y;\n}\n"
                   "try { f({}); } catch (e:Dynamic) { '' + e; }"),
              "String test:3: Invalid access to field y");
    // Outside a try the function prints the same text.
    run("f({});");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("test:3: Invalid access to field y"), std::string::npos) << traces[0];
}

TEST_F(EvaluationTest, TheCallStackListsTheCallsInProgressInnermostFirst) {
    std::vector<std::string> seen;
    script::Interp* in = interp.get();
    setVar("where", rt::makeFunction([in, &seen](rt::Args) {
               std::string all;
               for (const std::string& s : in->callStack()) all += (all.empty() ? "" : " < ") + s;
               seen.push_back(all);
               return rt::Dynamic();
           }));
    run("function inner() {\n  where();\n}\nfunction outer() {\n  inner();\n}\nouter();\n"
        // A call that fails inside a try leaves no frame behind.
        "try { (function() {\n  outer(); throw 'x'; })(); } catch (e:Dynamic) { }\nwhere();");
    // The current node, then each call's site, named by the function it called.
    EXPECT_EQ(seen, (std::vector<std::string>{"test:2 < test:5 (inner) < test:7 (outer)",
                                              "test:2 < test:5 (inner) < test:9 (outer) < test:9", "test:10"}));
}

TEST_F(EvaluationTest, OptionalParametersTakeSpareArgumentsFromTheLeft) {
    run("function f(a, ?b, c) { return [a, b, c]; }");
    EXPECT_EQ(eval("f(1, 2)"), "Object [1,null,2]");
    EXPECT_EQ(eval("f(1, 2, 3, 4)"), "Object [1,2,3]");
    EXPECT_EQ(failure("try { f(1); } catch (e:Dynamic) { throw e; }"),
              "Invalid number of parameters. Got 1, required 2 for function 'f'");
    EXPECT_EQ(failure("try { (function(a) {})(); } catch (e:Dynamic) { throw e; }"),
              "Invalid number of parameters. Got 0, required 1");
}

TEST_F(EvaluationTest, CallsHandOverEveryArgumentHoweverMany) {
    // Past the few arguments that a call keeps in place, and with optional parameters that
    // drop some of them.
    run("function f(a, b, c, d, e, g, h, ?i, ?j) { return [a, b, c, d, e, g, h, i, j]; }");
    EXPECT_EQ(eval("f(1, 2, 3, 4, 5, 6, 7)"), "Object [1,2,3,4,5,6,7,null,null]");
    EXPECT_EQ(eval("f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)"), "Object [1,2,3,4,5,6,7,8,9]");
    EXPECT_EQ(eval("var o = {m: function(a, b, c, d, e, g, h) { return a + h; }}; o.m(1, 2, 3, 4, 5, 6, 7);"), "Int 8");
    EXPECT_EQ(eval("[].concat([1, 2, 3, 4, 5, 6, 7, 8]).length"), "Int 8");
    // A single argument, which the call holds without a list, to every kind of callee.
    EXPECT_EQ(failure("f(1)"), "Invalid number of parameters. Got 1, required 7 for function 'f'");
    EXPECT_EQ(eval("(function(a, ?b) { return [a, b]; })('x')"), "Object [x,null]");
    EXPECT_EQ(eval("var o = {m: function(a) { return a * 2; }}; o.m(21);"), "Int 42");
    EXPECT_EQ(eval("[1].concat([2, 3]).length"), "Int 3");
    EXPECT_EQ(eval("function twice(g) { return g(g(1)); } twice(function(x) { return x + 1; });"), "Int 3");
}

TEST_F(EvaluationTest, AFailingFunctionOutsideTryPrintsAndYieldsNull) {
    EXPECT_EQ(eval("function bad() { throw 'boom'; } var r = bad(); [r, 'after'];"), "Object [null,after]");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("boom"), std::string::npos);
    // Inside a try the catch receives what was thrown.
    EXPECT_EQ(eval("try { bad(); 'no'; } catch (e:Dynamic) { e; }"), "String boom");
    EXPECT_EQ(traces.size(), 1u);
    EXPECT_EQ(eval("try { bad2(); } catch (e:Dynamic) { e.e; }"), "Object EUnknownVariable(bad2)");
}

TEST_F(EvaluationTest, TryRestoresItsStateAndHidesTheCatchVariable) {
    EXPECT_EQ(eval("function f() { try { return 1; } catch (e:Dynamic) { return 2; } return 3; } f();"), "Int 1");
    EXPECT_EQ(failure("try { throw 1; } catch (e:Dynamic) { } e;"), "test:1: Unknown variable: e");
    EXPECT_FALSE(interp->inTry);
    EXPECT_EQ(eval("try { try { throw 'in'; } catch (a:Dynamic) { throw a + '!'; } } catch (b:Dynamic) { b; }"),
              "String in!");
    EXPECT_EQ(
        eval("try { var inside = 1; throw 0; } catch (e:Dynamic) { } try { inside; } catch (e:Dynamic) { 'gone'; }"),
        "String gone");
}

TEST_F(EvaluationTest, TraceSendsTheTextAndThePositionRecord) {
    run("\ntrace('a', 1, 2);");
    run("trace();");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], "test:2: a");
    EXPECT_EQ(traces[1], "test:1: null");
    EXPECT_EQ(rt::toText(rt::readMember(positions[0], "customParams", false)).str(), "[1,2]");
    EXPECT_TRUE(rt::readMember(positions[1], "customParams", false).isNull());
}

TEST_F(EvaluationTest, ThrownValuesTravelUnchanged) {
    EXPECT_EQ(eval("try { throw [1, 2]; } catch (e:Dynamic) { e[1]; }"), "Int 2");
    EXPECT_EQ(failure("throw {a: 1};"), "{ a => 1 }");
}

TEST_F(EvaluationTest, AFunctionThatDropsItsOwnLastReferenceRunsToItsEnd) {
    // Made by an earlier run, whose tree only the function holds now.
    run("function f(n) { f = null; var s = 0; for (i in 0...n) s += i; return s; }");
    EXPECT_EQ(eval("f(100)"), "Float 4950");
    EXPECT_TRUE(var("f").isNull());
    // Made by the same run, and held only by the local cell that the body empties.
    EXPECT_EQ(eval("function outer() { function k(n) { k = null; var t = [n, n + 1]; return t[1]; } return k(5); } "
                   "outer();"),
              "Int 6");
    // Replaced while it runs: the call that began goes on with the function it found.
    EXPECT_EQ(eval("function g(n) { g = function(m) { return -m; }; return n <= 0 ? 0 : n + g(n); } g(3);"), "Int 0");
}

TEST_F(EvaluationTest, ReturnsUseTheReturnMarkerInForceWhenTheyRun) {
    rt::Dynamic original = script::Interp::SReturn();
    EXPECT_EQ(eval("function f(n) { return n * 2; } f(2);"), "Int 4");
    auto replacement = rt::make<rt::AnonObj>();
    script::Interp::setMarker(2, rt::Dynamic(replacement));
    EXPECT_EQ(eval("function f(n) { while (true) return n * 3; } f(2);"), "Int 6");
    EXPECT_EQ(eval("return 7;"), "Int 7");
    script::Interp::setMarker(2, original);
    EXPECT_EQ(eval("function f(n) { return n + 1; } f(f(1));"), "Int 3");
}

TEST_F(EvaluationTest, AFunctionEndsOnItsFirstReturnWhereverItStandsAndYieldsItsLastValueWithoutOne) {
    const Case cases[] = {
        // A return inside blocks and branches ends the call; the declarations of the
        // blocks it leaves are gone after the call, those of blocks that ended stay undone.
        {"var v = 'outer'; function f(n) { if (n > 0) { var v = 'inner'; { var w = v; return w; } } { var v = 'ended'; } return v; }; "
         "[f(1), f(0), v];",
         "Object [inner,outer,outer]"},
        {"function f(n) { { var v = n; } if (n == 1) return 'one'; else if (n == 2) { return 'two'; } "
         "else { 'none'; } }; [f(1), f(2), f(3)];",
         "Object [one,two,none]"},
        // Without a return: the value of the last statement run, null after an if without
        // a branch taken.
        {"function f(n) { var a = n; a * 2; } function g(n) { if (n) 5; }; [f(3), g(1), g(0)];",
         "Object [6,5,null]"},
        // Statements done in place among a body's own.
        {"function f(n) { var s = n; s = s * 2 + 1; s++; s += 3; return s; } f(4);", "Int 13"},
        // A return inside a loop or a try of the body.
        {"function f(n) { var i = 0; while (true) { if (i == n) return i * 10; i++; } } f(4);", "Int 40"},
        {"function f() { try { if (true) return 'tried'; } catch (e:Dynamic) { } return 'after'; } f();",
         "String tried"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        EXPECT_EQ(interp->depth, 0) << c.script;
        EXPECT_TRUE(interp->declared.empty()) << c.script;
    }
    EXPECT_EQ(failure("try { (function(n) { if (n) { var q = 1; break; } })(1); } catch (e:Dynamic) { throw e; }"),
              "Invalid break");
    // A return marker that is no object is a plain value to the blocks around it: the call
    // goes on after the return, as it always has.
    rt::Dynamic original = script::Interp::SReturn();
    script::Interp::setMarker(2, rt::Dynamic());
    EXPECT_EQ(eval("function f() { if (true) return 5; 6; } f();"), "Int 6");
    script::Interp::setMarker(2, original);
    EXPECT_EQ(eval("function f() { if (true) return 5; 6; } f();"), "Int 5");
}

TEST_F(EvaluationTest, NestedRunsOnOneInterpreterFindTheirStateIntact) {
    // The script calls back into the engine, which runs a second script on the same
    // interpreter.
    script::ExprPtr inner = parse("var z = 1; z + 1");
    script::Interp* in = interp.get();  // the map belongs to the interpreter: no strong link back
    setVar("nested", rt::makeFunction([in, inner](rt::Args) { return in->execute(inner); }));
    EXPECT_EQ(eval("var a = 5; function g() { return nested(); } var b = g(); [a, b];"), "Object [5,2]");
}

}  // namespace
}  // namespace interptest
