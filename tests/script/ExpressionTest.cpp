/*
 * Pins the tree the parser builds for expressions and statements, together with spans, lines and
 * the tables that steer it. Most tests are lists of source and expected dump handed to
 * expectTrees, where a dump writes the operator first, as in (+ a b), and a failed parse gives
 * "error: " with text and span. Options switches type syntax, metadata and JSON keys, in that
 * order. Later tests use a Parser directly, since they look at node fields or change its settings
 * between parses.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"

namespace script {
namespace {

using test::expectTrees;
using test::Options;
using test::parseDump;

// The grouping is not that of C: % binds tighter than *, so a * b % c is a * (b % c), and | binds
// tighter than ==. Assignments group to the right, and their left side may be any expression here,
// as a + b = c shows.
TEST(Expressions, PrecedenceAndAssociativity) {
    expectTrees({
        {"1 + 2 * 3", "(+ 1 (* 2 3))"},
        {"1 * 2 + 3", "(+ (* 1 2) 3)"},
        {"1 - 2 - 3", "(- (- 1 2) 3)"},
        {"a % b * c", "(* (% a b) c)"},
        {"a * b % c", "(* a (% b c))"},
        {"a | b == c", "(== (| a b) c)"},
        {"a && b || c", "(|| (&& a b) c)"},
        {"a || b && c", "(|| a (&& b c))"},
        {"a << b + c", "(<< a (+ b c))"},
        {"a < b ... c + d", "(... (< a b) (+ c d))"},
        {"a = b = c", "(= a (= b c))"},
        {"a += b = c", "(+= a (= b c))"},
        {"a = b + c", "(= a (+ b c))"},
        {"a + b = c", "(= (+ a b) c)"},
        {"a = b += c * d - e", "(= a (+= b (- (* c d) e)))"},
        {"a + b - c + d * e / f % g", "(+ (- (+ a b) c) (/ (* d e) (% f g)))"},
        {"m => v", "(=> m v)"},
    });
}

// Without rotation the left operator keeps the whole rest as its right side, so a + b -> c is a +
// (b -> c). The lexer takes a run of operator characters as one token, which makes *- a single
// operator outside the table.
TEST(Expressions, OperatorsOutsideTheTable) {
    // An operator with no priority never rotates against one that has one; two of them do.
    expectTrees({
        {"a -> b + c", "(-> a (+ b c))"},
        {"a + b -> c", "(+ a (-> b c))"},
        {"a -> b -> c", "(-> (-> a b) c)"},
        {"(a) -> a", "(-> (paren a) a)"},
        {"a *- 1", "(*- a 1)"},
        {"a ! b", "(! a b)"},
    });
}

// The condition takes in the operators to its left except assignment: x + a * b becomes the
// condition as a whole, while x = a ? b : c assigns the result of the ternary.
TEST(Expressions, TernaryRotation) {
    expectTrees({
        {"a + b ? c : d", "(? (+ a b) c d)"},
        {"x = a ? b : c", "(= x (? a b c))"},
        {"a ? b : c ? d : e", "(? a b (? c d e))"},
        {"x + a * b ? c : d", "(? (+ x (* a b)) c d)"},
        {"a ? b = 1 : c = 2", "(? a (= b 1) (= c 2))"},
        {"-a ? b : c", "(? (pre- a) b c)"},
    });
}

// A minus is folded into a number only when that number is its whole operand: 2 * -5 holds the
// constant -5, but -5 + 3 keeps a pre- node because the operand was read as 5 + 3 and then
// rotated. 2147483648 does not fit an int, so its negation is a float; 0x80000000 wraps to the
// smallest int, and negating that wraps to the same value.
TEST(Expressions, PrefixAndPostfix) {
    expectTrees({
        {"-5", "-5"},
        {"-2.5", "-2.5f"},
        {"- -5", "5"},
        {"-(5)", "(pre- (paren 5))"},
        {"-5 + 3", "(+ (pre- 5) 3)"},
        {"2 * -5", "(* 2 -5)"},
        {"-2147483648", "-2147483648f"},
        {"-0x80000000", "-2147483648"},
        {"!a == b", "(== (pre! a) b)"},
        {"-x.y", "(pre- (. x y))"},
        {"~a & b", "(& (pre~ a) b)"},
        {"a * -b + c", "(+ (* a (pre- b)) c)"},
        {"! -a", "(pre! (pre- a))"},
        {"!-a", "error: t:1: Unexpected token: \"!-\" @0-1"},
        {"- !5", "(pre- (pre! 5))"},
        {"i++", "(post++ i)"},
        {"++i", "(pre++ i)"},
        {"i--", "(post-- i)"},
        {"-i++", "(pre- (post++ i))"},
        {"i++ + 1", "(+ (post++ i) 1)"},
        {"x = {} ++i", "(block (= x (object)) (pre++ i))"},
        {"a.b(1)[2]", "([] (call (. a b) 1) 2)"},
        {"f()()", "(call (call f))"},
        {"(i)++;", "error: t:1: Unexpected token: \"++\" @3-4"},
        {"+a", "error: t:1: Unexpected token: \"+\" @0-0"},
    });
}

// Braces are an object when empty or when a name and a colon follow, otherwise a block, whose
// statements need a semicolon unless they end in a brace. Repeated keys are kept in order. Array
// elements may stand without a comma, object fields may not.
TEST(Expressions, ObjectsBlocksAndArrays) {
    expectTrees({
        {"{}", "(object)"},
        {"{ a: 1, b: 2, }", "(object a:1 b:2)"},
        {"{ a: 1, a: 2 }", "(object a:1 a:2)"},
        {"{ a; }", "(block a)"},
        {"{ a; b; }", "(block a b)"},
        {"{ if (x) {} }", "(block (if x (object)))"},
        {"{ a }", "error: t:1: Unexpected token: \"}\" @4-4"},
        {"{ \"a\": 1 }", "error: t:1: Unexpected token: \":\" @5-5"},
        {"{ a: 1 b: 2 }", "error: t:1: Unexpected token: \"b\" @7-7"},
        {"{a: 1} + { b; }.c", "(. (+ (object a:1) (block b)) c)"},
        {"x + { b; }.c", "error: t:1: Unexpected token: \".\" @10-10"},
        {"[]", "(array)"},
        {"[1, 2,]", "(array 1 2)"},
        {"[1 2]", "(array 1 2)"},
        {"[[1], [2, 3]]", "(array (array 1) (array 2 3))"},
        {"[,]", "error: t:1: Unexpected token: \",\" @1-1"},
        {"[1, 2", "error: t:1: Unexpected token: \"<eof>\" @5-5"},
    });
    expectTrees({{"{ \"a\": 1, b: 'x' }", "(object a:1 b:\"x\")"}}, Options{false, false, true});
    // Checks just the prefix, so that a number as key is refused even with JSON on, whatever the
    // message says.
    EXPECT_EQ(parseDump("{ 1: 2 }", Options{false, false, true}).substr(0, 6), "error:");
}

// In x + {a:1} = {b;} * c the object's chain first ends at the block as (= obj block), then goes
// on to (* (= obj block) c). The * binds tighter than the outer +, so it stays whole on the right.
// With x * in front the two * group to the left, and x is moved down to the object: (= (* x obj)
// block).
TEST(Expressions, ObjectLiteralContinuations) {
    // An object literal ends with the postfix continuation twice: a chain that ended on a block
    // can go on, and such a chain is rotated by the operators around it as a whole.
    expectTrees({
        {"x * {a:1} + {b;}", "(+ (* x (object a:1)) (block b))"},
        {"{a:1} = {b;} * c", "(* (= (object a:1) (block b)) c)"},
        {"x * {a:1} = {b;} * c", "(* (= (* x (object a:1)) (block b)) c)"},
        {"x + {a:1} = {b;} * c", "(+ x (* (= (object a:1) (block b)) c))"},
        {"-{a:1} + {b;}", "(+ (pre- (object a:1)) (block b))"},
        {"{a:1} ? b : {c;} . d", "(. (? (object a:1) b (block c)) d)"},
    });
}

// A lone for or while in brackets becomes a block that declares a temporary array, pushes in the
// loop and ends with the array's name. The push goes inside an if without else and inside a block
// of one statement; an if with else or a block of two is pushed as one value. A second array
// element turns all this off.
TEST(Expressions, Comprehensions) {
    expectTrees({
        {"[for (i in a) i * 2]", "(block (var __a_0 = (array)) (for i a (call (. __a_0 push) (* i 2))) __a_0)"},
        {"[for (i in a) if (i > 0) i]",
         "(block (var __a_0 = (array)) (for i a (if (> i 0) (call (. __a_0 push) i))) __a_0)"},
        {"[for (i in a) if (i > 0) i else 0]",
         "(block (var __a_0 = (array)) (for i a (call (. __a_0 push) (if (> i 0) i 0))) __a_0)"},
        {"[while (c) { x; }]", "(block (var __a_0 = (array)) (while (paren c) (block (call (. __a_0 push) x))) __a_0)"},
        {"[for (i in a) { x; y; }]", "(block (var __a_0 = (array)) (for i a (call (. __a_0 push) (block x y))) __a_0)"},
        {"[for (i in a) i, 0]", "(array (for i a i) 0)"},
        {"[for (i in a) i].length", "(. (block (var __a_0 = (array)) (for i a (call (. __a_0 push) i)) __a_0) length)"},
        {"[for (i in a) i]; [for (j in b) j]",
         "(block (block (var __a_0 = (array)) (for i a (call (. __a_0 push) i)) __a_0) "
         "(block (var __a_1 = (array)) (for j b (call (. __a_1 push) j)) __a_1))"},
    });
    // The counter starts again with every parse of a reused parser.
    Parser p;
    p.parseString("[for (i in a) i]");
    EXPECT_EQ(test::dump(p.parseString("[for (i in a) i]")),
              "(block (var __a_0 = (array)) (for i a (call (. __a_0 push) i)) __a_0)");
}

// A parenthesized list becomes a function with two or more names, and its body is the whole chain
// after the arrow, wrapped in a return. After such a list nothing but -> is accepted, hence the
// error at the + in (a, b) + 1. One bare name stays an -> operator.
TEST(Expressions, ArrowFunctionsAndTypeChecks) {
    expectTrees({
        {"(a, b) -> a + b", "(function (a b) (return (+ a b)))"},
        {"(a : Int, b) -> a", "(function (a:Int b) (return a))"},
        {"(a, b : String) -> a", "(function (a b:String) (return a))"},
        {"a -> a", "(-> a a)"},
        {"(a : Int)", "(check a Int)"},
        {"(f(x) : Array<Int>)", "(check (call f x) Array<Int>)"},
        {"()", "error: t:1: Unexpected token: \")\" @1-1"},
        {"(a b)", "error: t:1: Unexpected token: \"b\" @3-3"},
        {"(1, 2)", "error: t:1: Unexpected token: \",\" @2-2"},
        {"(a, b) + 1", "error: t:1: Unexpected token: \"+\" @7-7"},
        {"(a : Int b)", "error: t:1: Unexpected token: \"b\" @9-9"},
    });
}

// Metadata covers the whole chain that follows, even as a right operand: a + @:keep b * c wraps b
// * c. An empty argument list is kept apart from none.
TEST(Expressions, Metadata) {
    EXPECT_EQ(parseDump("@m x"), "error: t:1: Unexpected token: \"@m\" @0-1");
    Options meta{false, true, false};
    expectTrees(
        {
            {"@m x", "(@m x)"},
            {"@m() x", "(@m() x)"},
            {"@m(1, 2) x + y", "(@m(1 2) (+ x y))"},
            {"a + @:keep b * c", "(+ a (@:keep (* b c)))"},
            {"@m(1 2) x", "error: t:1: Unexpected token: \"2\" @5-5"},
        },
        meta);
}

// One statement is returned bare; none or several give a block. A var list adds one node per name
// to that block.
TEST(Expressions, Statements) {
    expectTrees({
        {"", "(block)"},
        {"a", "a"},
        {"a;", "a"},
        {"a; b", "(block a b)"},
        {"var a = 1, b;", "(block (var a = 1) (var b))"},
        {"var a = 1, b, c = 2", "(block (var a = 1) (var b) (var c = 2))"},
        {"a, b;", "error: t:1: Unexpected token: \",\" @1-1"},
        {"a b", "error: t:1: Unexpected token: \"b\" @2-2"},
        {"function f() {} g()", "(block (function f () (object)) (call g))"},
        {"x = function() { a; } y", "(block (= x (function () (block a))) y)"},
    });
}

TEST(Expressions, Positions) {
    Parser p;
    ExprPtr e = p.parseString("a + b * c");
    EXPECT_EQ(e->pmin, 0);
    EXPECT_EQ(e->pmax, 8);
    // Refers into the tree held by e, so it is valid only until e is assigned again.
    const auto& times = *e->as<EBinop>().e2;
    EXPECT_EQ(times.pmin, 4);
    EXPECT_EQ(times.pmax, 8);

    e = p.parseString("a * b + c");
    EXPECT_EQ(e->pmin, 0);
    EXPECT_EQ(e->pmax, 8);
    EXPECT_EQ(e->as<EBinop>().e1->pmin, 0);
    EXPECT_EQ(e->as<EBinop>().e1->pmax, 4);

    // A prefix operation spans its operand only; the rotation keeps that start.
    e = p.parseString("-x + y");
    EXPECT_EQ(e->pmin, 1);
    EXPECT_EQ(e->pmax, 5);
    EXPECT_EQ(e->as<EBinop>().e1->pmin, 1);
    EXPECT_EQ(e->as<EBinop>().e1->pmax, 1);

    struct Span {
        const char* src;
        int pmin, pmax;
    };
    // Ends are inclusive. The folded -5 includes its minus, unlike -x above, and the arrow
    // function starts at its first parameter, offset 2, not at the parenthesis.
    for (Span s : {Span{"-5", 0, 1}, Span{"i++", 0, 2}, Span{"a ? b : c", 0, 8}, Span{"a.bc", 0, 3}, Span{"f(1)", 0, 3},
                   Span{"a[1]", 0, 3}, Span{"(a)", 0, 2}, Span{"{a:1}", 0, 4}, Span{"{a;}", 0, 3}, Span{"[1]", 0, 2},
                   Span{" (a, b) -> a ", 2, 11}, Span{"(a : T)", 0, 6}, Span{"a;\nb", 0, 5}}) {
        ExprPtr x = Parser().parseString(s.src);
        EXPECT_EQ(x->pmin, s.pmin) << s.src;
        EXPECT_EQ(x->pmax, s.pmax) << s.src;
    }

    // A comprehension's own nodes span its brackets; the call it puts in the loop spans the value.
    e = p.parseString("x = [for (i in a) i * 2];");
    // The three entries are the array's declaration, the loop and the final name; the loop is
    // checked apart because its push has another span.
    const auto& compr = e->as<EBinop>().e2->as<EBlock>();
    for (const ExprPtr& n : {e->as<EBinop>().e2, compr.exprs[0], compr.exprs[0]->as<EVar>().init, compr.exprs[2]}) {
        EXPECT_EQ(n->pmin, 4);
        EXPECT_EQ(n->pmax, 23);
    }
    const Expr& push = *compr.exprs[1]->as<EFor>().body;
    EXPECT_EQ(push.pmin, 18);
    EXPECT_EQ(push.pmax, 22);
    EXPECT_EQ(push.as<ECall>().e->pmin, 18);

    // Each further name of a var list is read as if the comma were its keyword.
    e = p.parseString("var a = 1, bc");
    EXPECT_EQ(e->as<EBlock>().exprs[1]->pmin, 9);
    EXPECT_EQ(e->as<EBlock>().exprs[1]->pmax, 12);

    Parser m;
    m.allowMetadata = true;
    e = m.parseString("@m x + y;");
    EXPECT_EQ(e->pmin, 0);
    // Offset 7 is the y; the closing semicolon is not part of the span.
    EXPECT_EQ(e->pmax, 7);
}

TEST(Expressions, LinesAndOrigin) {
    Parser p;
    ExprPtr e = p.parseString("a +\nb *\nc\n;", std::string_view());
    EXPECT_EQ(e->originName(), "script");
    // Operator nodes are made once the whole chain is read, after its look-ahead.
    EXPECT_EQ(e->line, 4);
    EXPECT_EQ(e->as<EBinop>().e2->line, 4);
    EXPECT_EQ(e->as<EBinop>().e1->line, 1);
    EXPECT_EQ(e->as<EBinop>().e2->as<EBinop>().e1->line, 2);

    // The counter goes on from parse to parse unless the caller sets it.
    Parser q;
    q.parseString("a;\n\nb");
    EXPECT_EQ(q.parseString("c", "o")->line, 3);
    q.line = 10;
    EXPECT_EQ(q.parseString("c", "o")->line, 10);
    EXPECT_EQ(*q.parseString("c", "o")->origin, "o");
}

TEST(Expressions, CharacterSetsTakeEffectAtTheNextParse) {
    Parser p;
    EXPECT_EQ(test::parseError("$a"), "t:1: Invalid character: '$' (36) @0-0");
    p.identChars += "$";
    // Replaces the whole set, so '-' is no operator character any more and a - b throws below.
    p.opChars = "+";
    EXPECT_EQ(test::dump(p.parseString("$a + b")), "(+ $a b)");
    EXPECT_THROW(p.parseString("a - b"), Error);
}

TEST(Expressions, ParserSurvivesAnError) {
    Parser p;
    EXPECT_THROW(p.parseString("a +"), Error);
    // Gives the plain tree, so nothing of the broken a + is carried over.
    EXPECT_EQ(test::dump(p.parseString("a + b")), "(+ a b)");
}

TEST(Expressions, OperatorTables) {
    Parser p;
    // Lower numbers bind tighter: % at 0 groups before *. The arrow has no entry, which is what
    // keeps it from rotating against + in the test above.
    EXPECT_EQ(p.opPriority.at("%"), 0);
    EXPECT_EQ(p.opPriority.at("=>"), 9);
    EXPECT_EQ(p.opPriority.count("->"), 0u);
    EXPECT_EQ(p.opRightAssoc.size(), 13u);
    EXPECT_TRUE(p.opRightAssoc.count(">>>="));
    EXPECT_EQ(p.unops.size(), 5u);
    EXPECT_TRUE(p.unops.at("++"));
    EXPECT_FALSE(p.unops.at("~"));

    // The tables are data: a changed one changes how later parses group.
    p.opRightAssoc["-"] = true;
    // With the default table the same shape groups to the left, as 1 - 2 - 3 does in the first
    // test.
    EXPECT_EQ(test::dump(p.parseString("a - b - c")), "(- a (- b c))");
}

}  // namespace
}  // namespace script
