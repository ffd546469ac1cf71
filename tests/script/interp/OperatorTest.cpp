/*
 * Feeds short scripts to the interpreter and checks what its operators yield: values with their
 * kind, error texts with line numbers, and the changes left in variables. Many tests walk a table
 * of script and result pairs through the fixture's eval; scripts meant to fail go through failure,
 * while setVar, var and run move values between C++ and script. Functions, globals and replaced
 * operators carry over from one snippet to the next within a test, so the order of its statements
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InterpFixture.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"

namespace interptest {
namespace {

class OperatorTest : public InterpFixture {};

// The result carries the kind before the value, so a row tells Int 7 from Float 7; null is printed
// bare. A script may hold several statements, and the last one gives the result.
struct OperatorCase {
    const char* script;
    const char* result;
};

// In these rows a whole result from -1 to 255 comes back as Int and other numbers as Float: 100 +
// 55 is Int 155 but 200 + 100 is Float 300, and 0 - 1 is Int -1 but 0 - 2 is Float -2. A remainder
// takes the sign of its left operand. Plus joins text when one side is not a number, so true + 1
// is true1, while true * 2 counts true as 1.
TEST_F(OperatorTest, ArithmeticFollowsTheNumericResultRule) {
    const OperatorCase cases[] = {
        {"3 + 4", "Int 7"},
        {"200 + 100", "Float 300"},
        {"100 + 55", "Int 155"},
        {"7 / 2", "Float 3.5"},
        {"0 - 2", "Float -2"},
        {"0 - 1", "Int -1"},
        {"7 / 0", "Float inf"},
        {"5 % -3", "Int 2"},
        {"-5 % 3", "Float -2"},
        {"-6 % 3", "Int 0"},
        {"1e15 % 7", "Int 6"},
        {"-7.5 % 2", "Float -1.5"},
        {"2147483648 % -1", "Int 0"},
        {"'3' * '4'", "Int 12"},
        {"'3' + 4", "String 34"},
        {"true + 1", "String true1"},
        {"true * 2", "Int 2"},
        {"null + 1", "String null1"},
        {"{} + 1", "String {}1"},
        {"[] - 1", "Float nan"},
        {"2147483647 + 1", "Float 2147483648"},
        {"0.1 + 0.2", "Float 0.3"},
        // Ints past the small range come from the bit operators.
        {"(1 << 16) * (1 << 16)", "Float 4294967296"},
        {"(1 << 31) - 1", "Float -2147483649"},
        {"(1 << 20) % 7", "Int 4"},
        {"(1 << 8) - 1", "Int 255"},
        {"(1 << 31) % (1 << 31)", "Int 0"},
    };
    for (const OperatorCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    // NaN is unequal even to itself, so comparing with an expected NaN would fail on a correct
    // result.
    EXPECT_TRUE(std::isnan(run("5 % 0").asNumber()));
    // Past 2^53 whole numbers take the library remainder.
    EXPECT_EQ(run("1e300 % 7").asNumber(), std::fmod(1e300, 7.0));
}

// Chains of operators on names and constants give what each operator gives alone, whatever
// the names hold, and an error inside one names the chain's line.
TEST_F(OperatorTest, ChainsOfOperatorsOnNamesAgreeWithTheOperatorsAlone) {
    // Set from C++ so that one row reads a global, where the others use locals, parameters and
    // captured names.
    setVar("g", rt::Dynamic(300.0));
    // Plus groups from the left, which decides where text begins: 'x' + 1 + 2 joins twice into
    // x12, while 1 + 2 + o adds first and then joins, giving 3{}. In the loop row, i * 2 < 6 holds
    // for i = 0, 1 and 2, so s ends as 0 + 1 + 4 = 5.
    const OperatorCase cases[] = {
        {"var a = 200; var b = 100; a + b * 2 - 1", "Float 399"},
        {"var a = 3; var b = 4; (a + b) * 2", "Int 14"},
        {"var a = -5; a % 3 + 0", "Float -2"},
        {"var a = 7; var b = 0; a / b + 1", "Float inf"},
        {"var a = 0; (a / a) == (a / a)", "Bool false"},
        {"var a = 1; var b = 2; a + b < a * 4", "Bool true"},
        {"var a = 2147483647; a + 1 - 1", "Float 2147483647"},
        {"g * 2 + 1", "Float 601"},
        {"var s = '3'; s * 4 + 1", "Int 13"},
        {"var s = 'x'; s + 1 + 2", "String x12"},
        {"var n = null; n + 1 + 2", "String null12"},
        {"var t = true; t * 2 + 1", "Int 3"},
        {"var o = {}; 1 + 2 + o", "String 3{}"},
        {"function f(x, y) { return x * y + x; } f(3, 4)", "Int 15"},
        {"var k = 2; var fn = function(x) { return x * k + 1; }; fn(5)", "Int 11"},
        {"var i = 0; var s = 0; while (i * 2 < 10 - 4) { s = s + i * i; i++; } s", "Int 5"},
    };
    for (const OperatorCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    EXPECT_EQ(failure("var a = 1;\n\na + zz * 2"), "test:3: Unknown variable: zz");
    EXPECT_EQ(eval("function f(a) {\n  return a * 2 +\n    zz;\n}\ntry { f(1); } catch (e:Dynamic) { '' + e; }"),
              "String test:3: Unknown variable: zz");
    // A replaced operator takes over chains too.
    interp->assignOp(rt::String("*"), rt::makeFunction([](rt::Args) { return rt::Dynamic(100); }, 2));
    // 2 * 3 + 1 would be 7; the replacement makes the product 100 and the untouched plus adds 1.
    // This comes last because the replacement stays in force for later snippets.
    EXPECT_EQ(eval("var a = 2; var b = 3; a * b + 1"), "Int 101");
}

// One operator on a name and a number gives what it gives on the values themselves,
// whatever the name holds and wherever it lives: a top-level local, a parameter, a global.
TEST_F(OperatorTest, AnOperatorOnANameAndANumberAgreesWithTheOperatorOnTheValues) {
    // The values cover both sides of the small Int range, Ints made by the bit operators,
    // fractions, numeric text, null and an array. They are script text, pasted into each snippet
    // below.
    const std::string values[] = {"3", "254", "2.5", "300", "1 << 20", "-1 >>> 1", "1 << 31", "'4'", "null", "[]"};
    const std::string ops[] = {"+", "-", "*", "/", "%", "==", "!=", "<", "<=", ">", ">="};
    const std::string numbers[] = {"0", "1", "2", "1.5", "2147483647"};
    for (const std::string& v : values)
        for (const std::string& op : ops)
            for (const std::string& k : numbers) {
                // The plain expression on the value is the reference for the forms below. The
                // parentheses keep a value such as 1 << 20 whole; without them the tested operator
                // could bind to the 20 first.
                const std::string expected = eval("(" + v + ") " + op + " " + k);
                const std::string shape = "x " + op + " " + k;
                EXPECT_EQ(eval("var x = " + v + "; " + shape), expected) << v << " " << op << " " << k;
                // Here x is a parameter, where the check before it used a top-level local.
                EXPECT_EQ(eval("function f(x) { return " + shape + "; } f(" + v + ")"), expected)
                    << v << " " << op << " " << k;
                // Comparisons are the rows that print a Bool, and those are run again as
                // conditions. The expected kind then becomes Int 1 or Int 0, showing whether the
                // branch or loop body was entered.
                if (expected.starts_with("Bool")) {
                    // As a condition, in a function and at the top level.
                    const std::string taken = expected == "Bool true" ? "Int 1" : "Int 0";
                    EXPECT_EQ(eval("function f(x) { if (" + shape + ") return 1; return 0; } f(" + v + ")"), taken)
                        << v << " " << op << " " << k;
                    // The break ends the loop after one pass; x does not change, so a true
                    // condition would otherwise repeat forever.
                    EXPECT_EQ(eval("var x = " + v + "; var t = 0; while (" + shape + ") { t = 1; break; } t"), taken)
                        << v << " " << op << " " << k;
                }
                // The global form is tried for one comparison and one arithmetic operator, not for
                // the whole list.
                if (op == "==" || op == "+") {
                    setVar("x", run(v));
                    EXPECT_EQ(eval(shape), expected) << v << " " << op << " " << k;
                    // Takes the global away again, so that the next combination does not start
                    // with a leftover x.
                    interp->variables->remove(rt::String("x"));
                }
            }
    // A name a closure reads from the map it captured.
    EXPECT_EQ(eval("var k = 300; var fn = function() { return k - 1 + (k < 2 ? 1 : 0); }; fn()"), "Float 299");
    EXPECT_EQ(failure("var a = 1;\n\nzz - 1"), "test:3: Unknown variable: zz");
    // A replaced operator still takes over, in a condition too.
    interp->assignOp(rt::String("-"), rt::makeFunction([](rt::Args) { return rt::Dynamic(100); }, 2));
    // Returning true for 2 < 1 makes the replacement visible, since the built-in comparison would
    // choose 'n' below.
    interp->assignOp(rt::String("<"), rt::makeFunction([](rt::Args) { return rt::Dynamic(true); }, 2));
    EXPECT_EQ(eval("var x = 2; x - 1"), "Int 100");
    EXPECT_EQ(eval("var x = 2; x < 1 ? 'y' : 'n'"), "String y");
}

// Operands are cut to 32-bit integers first: 2.9 becomes 2 and '12abc' becomes 12. Shift counts
// wrap at 32, so 1 << 33 shifts by 1 and gives 2. The unsigned shift fills with zeros but its
// result is read as signed: -16 >>> 28 leaves the top four bits, 15, while -1 >>> 0 stays -1.
TEST_F(OperatorTest, BitAndShiftOperatorsWorkOn32BitIntegers) {
    const OperatorCase cases[] = {
        {"1 << 33", "Int 2"},
        {"-8 >> 1", "Int -4"},
        {"-8 >>> 1", "Int 2147483644"},
        {"-1 >>> 0", "Int -1"},
        {"1 << 31", "Int -2147483648"},
        {"6 & 3", "Int 2"},
        {"6 | 3", "Int 7"},
        {"6 ^ 3", "Int 5"},
        {"2.9 | 0", "Int 2"},
        {"'12abc' & 255", "Int 12"},
        {"1e10 | 0", "Int -2147483648"},
        {"var x = 5; x <<= 2; x;", "Int 20"},
        {"var x = -16; x >>>= 28; x;", "Int 15"},
    };
    for (const OperatorCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

// A != row is not the negation of its == row: '1' and 1 give false for both, whereas NaN against
// NaN gives false and then true. Two strings compare as text, so '10' < '9' holds. Null is ordered
// with null but not with 0: null <= null is true and null <= 0 is false.
TEST_F(OperatorTest, ComparisonsAndEquality) {
    const OperatorCase cases[] = {
        {"1 == 1.0", "Bool true"},       {"true == 1", "Bool true"},    {"2 == true", "Bool false"},
        {"'1' == 1", "Bool false"},      {"'1' != 1", "Bool false"},    {"null == null", "Bool true"},
        {"null != 0", "Bool true"},      {"null < null", "Bool false"}, {"null <= null", "Bool true"},
        {"null <= 0", "Bool false"},     {"'B' < 'a'", "Bool true"},    {"'10' < '9'", "Bool true"},
        {"3 > 2", "Bool true"},          {"2 >= 3", "Bool false"},      {"(0/0) == (0/0)", "Bool false"},
        {"(0/0) != (0/0)", "Bool true"}, {"1.5 < 2", "Bool true"},      {"-1 >= 255.5", "Bool false"},
        {"300 == 300", "Bool true"},     {"2.5 <= 2.5", "Bool true"},
    };
    for (const OperatorCase& c : cases) {
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        // Conditions decide as the comparison's value would.
        const bool holds = std::string_view(c.result) == "Bool true";
        EXPECT_EQ(eval(std::string(c.script) + " ? 'y' : 'n'"), holds ? "String y" : "String n") << c.script;
        // The break limits a true condition to one pass, so k is 1 or 0 according to whether the
        // body was entered.
        EXPECT_EQ(eval("var k = 0; while (" + std::string(c.script) + ") { k++; break; } k;"),
                  holds ? "Int 1" : "Int 0")
            << c.script;
    }
}

// Equality with true decides, not a general notion of truthiness: 1 and 1.0 pass, while 2 and 'x'
// count as false.
TEST_F(OperatorTest, LogicalOperatorsCountOnlyValuesEqualToTrueAndShortCircuit) {
    setVar("calls", rt::Dynamic(0));
    run("function f() { calls++; return true; }");
    const OperatorCase cases[] = {
        {"'no' || f()", "Bool true"}, {"0 || true", "Bool true"},    {"2 && true", "Bool false"},
        {"1 && 1.0", "Bool true"},    {"null && f()", "Bool false"}, {"false || 'x'", "Bool false"},
        {"true && f()", "Bool true"},
    };
    for (const OperatorCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    EXPECT_EQ(shown(var("calls")), "Int 1");
}

TEST_F(OperatorTest, AssignmentTargetsAndOrder) {
    EXPECT_EQ(eval("x = 5"), "Int 5");
    EXPECT_EQ(shown(var("x")), "Int 5");
    // Compound assignment needs an existing name, but u++ and ++w below accept unknown ones. The
    // postfix form returns the old value, null, and leaves u at 1; the prefix form returns the new
    // value.
    EXPECT_EQ(failure("nope += 1"), "test:1: Unknown variable: nope");
    EXPECT_EQ(eval("u++"), "null");
    EXPECT_EQ(shown(var("u")), "Int 1");
    EXPECT_EQ(eval("++w"), "Int 1");
    // In a.b = f() the right side runs first; in a.b += f() the target is read first.
    EXPECT_EQ(eval("var log = []; var a = {b: 1}; function obj() { log.push('obj'); return a; } "
                   "function f() { log.push('f'); return 2; } obj().b = f(); obj().b += f(); log.join(',');"),
              "String f,obj,obj,f");
    EXPECT_EQ(eval("var a = {b: 1}; a.b += 2; a.b;"), "Int 3");
}

TEST_F(OperatorTest, IncrementKeepsTheKindOfNamesAndMembersButElementsBecomeIntegers) {
    const OperatorCase cases[] = {
        {"var s = 'ab'; s += 1; s;", "String ab1"},
        {"var s = 'ab'; var old = s++; [old, s].join(' ');", "String ab ab1"},
        {"var n = null; n += 1; n;", "String null1"},
        {"var n = null; n++; n;", "Int 1"},
        {"var f = 1.5; f++; f;", "Float 2.5"},
        {"var o = {v: 1.5}; o.v++; o.v;", "Float 2.5"},
        {"var m = ['k' => 1.5]; var old = m['k']++; [old, m['k']].join(' ');", "String 1 2"},
        {"var m = ['k' => 1.5]; m['k']++; m['k'];", "Int 2"},
        {"var m = ['k' => 1]; var old = m['missing']++; [old, m['missing']].join(' ');", "String 0 1"},
        {"var a = [2147483647]; a[0]++; a[0];", "Int -2147483648"},
        {"var a = [1]; --a[0];", "Int 0"},
        {"var o = {__x: 1}; o['__x']++; o.x;", "Int 2"},
    };
    for (const OperatorCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

// Writing at 10 stretches a three-element array to length 11, while index -1 leaves the length
// alone. On an object, key 2 is read back as __2, and key '__x' shows up as field x. An indexed
// write on null still yields the assigned value, unlike a field write on null, which is an error.
TEST_F(OperatorTest, ElementAssignmentGrowsArraysAndNamesObjectFields) {
    const OperatorCase cases[] = {
        {"var a = [1, 2, 3]; a[10] = 1; a.length;", "Int 11"},
        {"var a = [1]; a[-1] = 5; a.length;", "Int 1"},
        {"var o = {}; o[2] = 'v'; o.__2;", "String v"},
        {"var o = {}; o['__x'] = 1; Reflect.fields(o).join(',');", "String x"},
        {"var n = null; n[1] = 2;", "Int 2"},
        {"var a = [1, 2]; a[1] *= 10; a[1];", "Int 20"},
    };
    // The row that lists an object's fields needs this name; it is bound to the class registered
    // as script.SafeReflect.
    setVar("Reflect", rt::Dynamic(rt::ClassRegistry::find("script.SafeReflect")->classValue()));
    for (const OperatorCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(OperatorTest, TargetsThatCannotBeAssignedAreOperatorErrors) {
    EXPECT_EQ(failure("1 = 2"), "test:1: Invalid operator: =");
    // Nothing in this test declares f, yet the error is about the operator: the form of the target
    // is rejected before the call is evaluated.
    EXPECT_EQ(failure("f() *= 2"), "test:1: Invalid operator: *=");
    EXPECT_EQ(failure("(1) *= 2"), "test:1: Invalid operator: *=");
    EXPECT_EQ(failure("++(1)"), "test:1: Invalid operator: ++");
    EXPECT_EQ(failure("--(1)"), "test:1: Invalid operator: --");
    EXPECT_EQ(failure("var o = null; o.b = 1;"), "test:1: Invalid access to field b");
    EXPECT_EQ(failure("var o = null; o.b++;"), "test:1: Invalid access to field b");
}

// The end is exclusive and a reversed range is empty. In 1.9...4.2 the start becomes 1 and 4 is
// left out, so the fraction of the upper bound does not let another step in.
TEST_F(OperatorTest, RangesIterateFromTheTruncatedMinimumUpToTheMaximum) {
    EXPECT_EQ(eval("var out = []; for (i in 0...3) out.push(i); out;"), "Object [0,1,2]");
    EXPECT_EQ(eval("var out = []; for (i in 3...0) out.push(i); out;"), "Object []");
    EXPECT_EQ(eval("var a = 1.9; var b = 4.2; var out = []; for (i in a...b) out.push(i); out;"), "Object [1,2,3]");
}

TEST_F(OperatorTest, AssignOpReplacesTheEntryForLaterUses) {
    // The function receives the operands' values, and what it returns ends up in x. Plus has its
    // own entry, so 1 + 2 is unaffected until initOps puts the built-in += back.
    interp->assignOp(rt::String("+="), rt::makeFunction([](rt::Args a) {
                         return rt::Dynamic(rt::toText(a[0]).str() + "<" + rt::toText(a[1]).str());
                     }));
    EXPECT_EQ(eval("var x = 'a'; x += 'b'; x;"), "String a<b");
    EXPECT_EQ(eval("1 + 2"), "Int 3");
    interp->initOps();
    EXPECT_EQ(eval("var x = 1; x += 2; x;"), "Int 3");
}

TEST_F(OperatorTest, TheOperatorTableReadByNameEvaluatesTreesAndCanBeReplaced) {
    setVar("interp", rt::Dynamic(interp));
    EXPECT_EQ(eval("var ops = interp.binops; var n = 0; for (k in ops.keys()) n++; n;"), "Int 32");
    // A script-supplied entry receives the operand trees; removing an entry makes the
    // operator invalid.
    EXPECT_EQ(eval("var ops = interp.binops; ops.set('-', function(a, b) { return 'trees'; }); "
                   "ops.remove('*'); interp.binops = ops; 0;"),
              "Int 0");
    EXPECT_EQ(eval("5 - 3"), "String trees");
    EXPECT_EQ(failure("5 * 3"), "test:1: Invalid operator: *");
    EXPECT_EQ(eval("5 + 3"), "Int 8");
    // The variable made the interpreter a value inside its own variable map; removing it breaks
    // that cycle before teardown.
    interp->variables->remove(rt::String("interp"));
}

}  // namespace
}  // namespace interptest
