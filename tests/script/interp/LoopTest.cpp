/*
 * Checks what loops, iteration, indexing and map literals of the script language yield, mostly by
 * running short scripts and comparing the kind and text of their last value. Tables of script and
 * expected result go through eval one after another on the interpreter of the test, and scripts
 * that must end in an error go through failure. Some tests also look into the interpreter itself,
 * at its list of declarations to undo or by calling its map helpers directly.
 */
#include <gtest/gtest.h>

#include "InterpFixture.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"
#include "script/Register.h"

namespace interptest {
namespace {

class LoopTest : public InterpFixture {};

// The result is written as shown prints it, kind included, so a case expecting "Int 3" fails on a
// Float 3.
struct LoopCase {
    const char* script;
    const char* result;
};

// A continue in a do loop still reaches the condition: k runs to 5, n is skipped for k = 1 and 2,
// and the result is "5,3". A break inside a switch case ends the surrounding loop, which is why
// only 0 is pushed.
TEST_F(LoopTest, LoopsActOnTheMarkersOfTheirBody) {
    const LoopCase cases[] = {
        {"var n = 0; while (false) n++; n;", "Int 0"},
        {"var n = 0; do n++ while (false); n;", "Int 1"},
        {"var n = 0; var k = 0; do { k++; if (k < 3) continue; n++; } while (k < 5); [k, n].join(',');", "String 5,3"},
        {"var n = 0; while (true) { n++; if (n == 4) break; } n;", "Int 4"},
        {"var out = []; for (i in 0...5) { if (i == 1) continue; if (i == 3) break; out.push(i); } out;",
         "Object [0,2]"},
        {"var out = []; for (i in 0...3) switch (i) { case 1: break; default: out.push(i); } out;", "Object [0]"},
        // A while condition must equal true: 2 ends the loop at once.
        {"var n = 0; while (2) { n++; break; } n;", "Int 0"},
    };
    for (const LoopCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(LoopTest, AssignmentsAndIncrementsInLoopBodiesAgreeWithTheWalk) {
    // These two are set from outside and not declared by the scripts, so the loops have to read
    // and write them as globals; g goes 1, 3, 7, 15.
    setVar("g", rt::Dynamic(1));
    setVar("limit", rt::Dynamic(3));
    // Expected values follow from evaluating each pass in order. In the first case s gains "01",
    // "21" and "41", because + goes left to right and joins text once s is a string. With break
    // and continue, only i = 1, 3 and 5 add to s, giving 11 + 31 + 51 = 93. A whole number may
    // still come out as Float, as 254 raised three times does.
    const LoopCase cases[] = {
        // Names holding no number: the walk's concatenation and increments.
        {"var i = 0; var s = ''; while (i < 3) { s = s + i * 2 + 1; i++; } s;", "String 012141"},
        {"var i = '1'; var n = 0; while (n < 2) { i++; n++; } i;", "String 111"},
        {"var i = null; var n = 0; while (n < 2) { i++; n++; } i;", "Int 2"},
        // Globals, and cells a closure shares.
        {"var i = 0; while (i < 3) { g = g * 2 + 1; i++; } g;", "Int 15"},
        {"var i = 0; while (i < limit) i++; i;", "Int 3"},
        {"var c = 0; var f = function() { return c; }; var i = 0; while (i < 2) { c = i * 10 + 5; i++; } f();",
         "Int 15"},
        {"var fs = []; var i = 0; "
         "while (i < 3) { var v = i; i++; v = v * 10 + 1; fs.push(function() { return v; }); }; "
         "[fs[0](), fs[1](), fs[2]()];",
         "Object [1,11,21]"},
        // The numeric rule on each stored value.
        {"var x = 0.5; var n = 0; while (n < 3) { x++; n++; } x;", "Float 3.5"},
        {"var x = 254; var n = 0; while (n < 3) { x++; n++; } x;", "Float 257"},
        {"var x = 2; var n = 0; while (n < 3) { x--; n++; } x;", "Int -1"},
        {"var x = 0; var n = 0; while (n < 2) { x = x * 2 + 0.5; n++; } x;", "Float 1.5"},
        {"var x = 0; var n = 0; while (n < 1) { x = n / 2 - 1; n++; } x;", "Int -1"},
        {"var x = 7; var n = 0; while (n < 1) { x = x < n * 2 + 1; n++; } x;", "Bool false"},
        {"var x = 0; var n = 2; while (n < 3) { x = 10 - (4 - n) * (1 + n) / 2; n++; } x;", "Int 7"},
        // Markers after such statements, in every kind of loop.
        {"var i = 0; var s = 0; "
         "while (true) { i++; if (i > 5) break; if (i % 2 == 0) continue; s = s + i * 10 + 1; } s;",
         "Int 93"},
        {"function f() { var i = 0; while (true) { i++; if (i == 3) return i * 2 + 1; } } f();", "Int 7"},
        {"var s = 0; for (k in 0...4) { s = s + k * k + 1; } s;", "Int 18"},
        {"var n = 0; do { n++; n = n * 1 + 0; } while (n < 3); n;", "Int 3"},
        {"var n = 0; { n++; n = n * 3 + 1; n++; } n;", "Int 5"},
    };
    for (const LoopCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    // The unknown name stands on the fourth line of the text, so the error must carry the line of
    // the failing statement and not that of the loop.
    EXPECT_EQ(failure("var i = 0;\nwhile (i < 3) {\n  i++;\n  i = i * 2 + zz;\n}"), "test:4: Unknown variable: zz");
    // A replaced operator takes over statements too.
    interp->assignOp(rt::String("*"), rt::makeFunction([](rt::Args) { return rt::Dynamic(100); }, 2));
    // With * always giving 100, a * 3 + 1 is 101 and not 7. This comes last because the replaced
    // operator stays in the interpreter and would change the cases above.
    EXPECT_EQ(eval("var a = 2; var c = 0; var i = 0; while (i < 1) { c = a * 3 + 1; i++; } c;"), "Int 101");
}

TEST_F(LoopTest, ReturnLeavesLoopsWithTheirDeclarationsUndone) {
    // The return happens with both the loop variable and t declared, and i also hides an outer i.
    // Leaving early must still undo these, which the empty declared list below confirms.
    EXPECT_EQ(eval("function f() { var i = 'outer'; for (i in 0...10) { var t = i; if (i == 2) return t; } } f();"),
              "Int 2");
    EXPECT_TRUE(interp->declared.empty());
    // Both conditions hold forever, so the script ends only if the return passes through the inner
    // and the outer loop.
    EXPECT_EQ(eval("function g() { while (true) { var q = 1; do { return 'r'; } while (true); } } g();"), "String r");
}

TEST_F(LoopTest, TheLoopVariableGetsItsEarlierBindingBack) {
    EXPECT_EQ(eval("var i = 'before'; for (i in 0...3) {} i;"), "String before");
    // The earlier binding must also survive a loop that makes no pass at all.
    EXPECT_EQ(eval("var x = 'b'; for (x in []) {} x;"), "String b");
    // The source still sees the earlier binding.
    EXPECT_EQ(eval("var i = 2; var out = []; for (i in 0...i) out.push(i); out;"), "Object [0,1]");
    // Without an earlier binding the name is gone after the loop; it does not keep its last value.
    EXPECT_EQ(failure("for (j in 0...2) {} j;"), "test:1: Unknown variable: j");
}

// Each pass needs a binding of its own: if the three closures shared one, they would all return
// the same number.
TEST_F(LoopTest, ClosuresMadeInPassesKeepTheirOwnPass) {
    EXPECT_EQ(eval("var fs = []; for (i in 0...3) fs.push(function() { return i; }); "
                   "[fs[0](), fs[1](), fs[2]()];"),
              "Object [0,1,2]");
}

// A map yields its values, not its keys. An object with an iterator function is asked for its
// iterator, while one with hasNext and next is used directly.
TEST_F(LoopTest, IteratesArraysMapsAndIteratorObjects) {
    const LoopCase cases[] = {
        {"var s = 0; for (v in [1, 2, 3]) s += v; s;", "Int 6"},
        {"var out = []; for (v in ['a' => 1, 'b' => 2]) out.push(v); out;", "Object [1,2]"},
        {"var n = 0; var it = {hasNext: function() { return n < 3; }, next: function() { return n++; }}; "
         "var out = []; for (v in it) out.push(v); out;",
         "Object [0,1,2]"},
        {"var o = {iterator: function() { return [7, 8].iterator(); }}; var out = []; for (v in o) out.push(v); out;",
         "Object [7,8]"},
        // hasNext is read through toInt: 2 goes on, a string that reads as 0 stops.
        {"var k = 0; var it = {hasNext: function() { return k < 2 ? 2 : 'no'; }, next: function() { return k++; }}; "
         "var n = 0; for (v in it) n++; n;",
         "Int 2"},
    };
    for (const LoopCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

// A value of the wrong kind is reported with its position, but null, given directly or returned by
// iterator, ends in the plain null error without one.
TEST_F(LoopTest, ValuesThatCannotBeIteratedAreRefused) {
    EXPECT_EQ(failure("for (x in 5) {}"), "test:1: Invalid iterator: 5");
    EXPECT_EQ(failure("for (x in 'abc') {}"), "test:1: Invalid iterator: abc");
    EXPECT_EQ(failure("for (x in null) {}"), "Null Object Reference");
    EXPECT_EQ(failure("for (x in {iterator: function() { return null; }}) {}"), "Null Object Reference");
    // The first next call clears hasNext, so the error comes when the second pass asks again. It
    // shows that the function is looked up anew for each pass and not kept from the start.
    EXPECT_EQ(failure("var it = {hasNext: function() { return true; }, next: null}; "
                      "it.next = function() { it.hasNext = null; return 1; }; for (x in it) {}"),
              "Null Function Pointer");
}

TEST_F(LoopTest, IndexReadsChooseBetweenMapArrayAndMember) {
    setVar("Reflect", rt::Dynamic(rt::ClassRegistry::find("script.SafeReflect")->classValue()));
    // A fractional index is cut, so 1.9 reads element 1, and an index outside the array gives
    // null, as does indexing null. On an object or a string the index is a member name, with a
    // leading "__" dropped.
    const LoopCase cases[] = {
        {"[1, 2, 3][1.9]", "Int 2"},  {"[1, 2, 3][10]", "null"},         {"[1, 2, 3][-1]", "null"},
        {"['a' => 5]['a']", "Int 5"}, {"[1 => 'x'][1]", "String x"},     {"{name: 'n'}['name']", "String n"},
        {"{x: 3}['__x']", "Int 3"},   {"var n = null; n['x'];", "null"}, {"'abc'['length']", "Int 3"},
    };
    for (const LoopCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(LoopTest, MapLiteralsChooseTheirKindFromTheKeys) {
    // The cast gives null for another kind of map, so a non-null pointer proves which kind was
    // chosen.
    EXPECT_NE(run("[1 => 'a', 2 => 'b']").as<rt::IntMap>(), nullptr);
    EXPECT_NE(run("['a' => 1]").as<rt::StringMap>(), nullptr);
    // An object among the keys lets a string key stand beside it, whereas the mix of a number and
    // a string further down is refused.
    EXPECT_NE(run("var k = {}; [k => 1, 'b' => 2];").as<rt::ObjectMap>(), nullptr);
    EXPECT_EQ(eval("[1 => 'first', 1 => 'second'][1]"), "String second");
    EXPECT_EQ(eval("[]"), "Object []");
    EXPECT_EQ(failure("[1 => 'a', 'b' => 2]"), "Inconsistent key types");
    // n is 1 in the result: the first key was evaluated, but the second item was refused for its
    // missing => before its n++ could run.
    EXPECT_EQ(eval("var n = 0; try { [n++ => 1, n++]; } catch (e:Dynamic) { [e, n].join(' '); }"),
              "String => expected 1");
}

TEST_F(LoopTest, MapLiteralsKeyedByEnumValues) {
    script::registerClasses();
    const rt::EnumInfo& kinds = script::constEnum();
    // a and b come from separate calls with the same constructor and argument; the lookup with b
    // finds the entry stored under a, so such keys match by content.
    setVar("a", script::createKind(kinds, "CInt", {rt::Dynamic(1)}));
    setVar("b", script::createKind(kinds, "CInt", {rt::Dynamic(1)}));
    EXPECT_EQ(eval("var m = [a => 'x']; m.get(b);"), "String x");
}

TEST_F(LoopTest, MapHelpersRefuseValuesThatAreNoMaps) {
    auto m = rt::make<rt::StringMap>();
    // Each call wraps m in a new Dynamic, yet the write is seen by the read because both refer to
    // the same map.
    interp->setMapValue(rt::Dynamic(m), rt::Dynamic("k"), rt::Dynamic(1));
    EXPECT_EQ(shown(interp->getMapValue(rt::Dynamic(m), rt::Dynamic("k"))), "Int 1");
    EXPECT_TRUE(interp->isMap(rt::Dynamic(m)));
    EXPECT_FALSE(interp->isArray(rt::Dynamic(m)));
    EXPECT_THROW(interp->getMapValue(rt::Dynamic(), rt::Dynamic("k")), rt::ScriptException);
    // Index 0 would suit an array, but the map helper throws for it all the same; it does not fall
    // back to storing an element.
    EXPECT_THROW(interp->setMapValue(rt::Dynamic(rt::makeArray()), rt::Dynamic(0), rt::Dynamic()), rt::ScriptException);
}

}  // namespace
}  // namespace interptest
