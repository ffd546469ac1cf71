/*
 * Covers the statement forms of the grammar: conditionals, loops, declarations, new, throw, try
 * and switch. Tables pair a source with its dumped tree or its error text and are run by
 * expectTrees, with types off unless kTypes is passed. Separate checks then look at pmin and pmax,
 * which are zero-based and include the last character.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"

namespace script {
namespace {

using test::expectTrees;
using test::Options;

// Turns on type annotations alone; the error rows for a colon in the declaration tests rely on the
// default being off.
const Options kTypes{true, false, false};

// The condition of if must be in parentheses, and they leave no node in the tree. A semicolon is
// accepted before else, so the parser has to look past it before it can tell that the if is over.
TEST(Statements, Conditionals) {
    expectTrees({
        {"iff + If", "(+ iff If)"},
        {"if (c) a; else b;", "(if c a b)"},
        {"if (c) a else b", "(if c a b)"},
        {"if (c) a; b;", "(block (if c a) b)"},
        {"if (c) { a; } b;", "(block (if c (block a)) b)"},
        {"if (x) y", "(if x y)"},
        {"if (a) b else if (c) d else e", "(if a b (if c d e))"},
        {"x = if (a) 1 else 2", "(= x (if a 1 2))"},
        {"if a b", "error: t:1: Unexpected token: \"a\" @3-3"},
        {"if (a) b; else", "error: t:1: Unexpected token: \"<eof>\" @14-14"},
        {"else x", "error: t:1: Unexpected token: \"else\" @0-3"},
    });
    // Without else the node ends on the semicolon, which still ends the statement.
    Parser p;
    ExprPtr e = p.parseString("if (c) a; b;");
    const Expr& ifNode = *e->as<EBlock>().exprs[0];
    EXPECT_EQ(ifNode.pmin, 0);
    // Index 8 is the semicolon after a. The same statement without a semicolon, checked below,
    // ends on a itself at 7.
    EXPECT_EQ(ifNode.pmax, 8);
    e = p.parseString("if (c) a");
    EXPECT_EQ(e->pmax, 7);
}

// Unlike if, while and do take a condition without parentheses, and when parentheses are written
// they stay in the tree as a paren node. for does require them. The dump of a do loop puts the
// condition before the body.
TEST(Statements, Loops) {
    expectTrees({
        {"while (x) y", "(while (paren x) y)"},
        {"while x y", "(while x y)"},
        {"do { x; } while (y)", "(do (paren y) (block x))"},
        {"do x while y", "(do y x)"},
        {"do x; while (y)", "error: t:1: Unexpected token: \";\" @4-4"},
        {"for (i in 0...10) trace(i)", "(for i (... 0 10) (call trace i))"},
        {"for (k in m.keys()) { if (k == 1) break; continue; }",
         "(for k (call (. m keys)) (block (if (== k 1) break) continue))"},
        {"for i in a", "error: t:1: Unexpected token: \"i\" @4-4"},
        {"for (i of a) x", "error: t:1: Unexpected token: \"of\" @7-8"},
        {"for (1 in a) x", "error: t:1: Unexpected token: \"1\" @5-5"},
        {"break", "break"},
    });
}

// An empty {} as a function body reads as an empty object, not an empty block, hence (object) in
// the trees. inline is accepted only in front of function and leaves no trace in the tree.
TEST(Statements, Declarations) {
    expectTrees({
        {"var a", "(var a)"},
        {"var a = b = 2", "(var a = (= b 2))"},
        {"var a : Int = 1", "error: t:1: Unexpected token: \":\" @6-6"},
        {"var 1", "error: t:1: Unexpected token: \"1\" @4-4"},
        {"function f(a, b) { return a + b; }", "(function f (a b) (block (return (+ a b))))"},
        {"function (?a, b) {}", "(function (?a b) (object))"},
        {"function() x", "(function () x)"},
        {"(function(x) { return x; })(1)", "(call (paren (function (x) (block (return x)))) 1)"},
        {"function (a, ) {}", "error: t:1: Unexpected token: \")\" @13-13"},
        {"function f(a = 1) {}", "error: t:1: Unexpected token: \"=\" @13-13"},
        {"function f(a : Int) {}", "error: t:1: Unexpected token: \":\" @13-13"},
        {"function f(a) : Int {}", "error: t:1: Unexpected token: \":\" @14-14"},
        {"function f", "error: t:1: Unexpected token: \"<eof>\" @10-10"},
        {"function f(a b) {}", "error: t:1: Unexpected token: \"b\" @13-13"},
        {"inline function f() {}", "(function f () (object))"},
        {"inline var x", "error: t:1: Unexpected token: \"inline\" @0-5"},
        {"return;", "(return)"},
        {"return a + 1", "(return (+ a 1))"},
        {"{ return }", "error: t:1: Unexpected token: \"}\" @9-9"},
    });
    // In "Array<Int>= b" the characters >= must be taken apart, the first closing the type
    // parameters and the second starting the initial value.
    expectTrees(
        {
            {"var a : Int = 1", "(var a : Int = 1)"},
            {"var a : Array<Int>= b", "(var a : Array<Int> = b)"},
            {"var a : { x : Int }", "(var a : {x:Int})"},
            {"function f(a = 1, ?b : Int) : String return a", "(function f (a=1 ?b:Int) : String (return a))"},
            {"try f() catch (e : String) g()", "(try (call f) e : String (call g))"},
        },
        kTypes);

    Parser p;
    ExprPtr ret = p.parseString("return;");
    EXPECT_EQ(ret->pmin, 0);
    // The range covers the six letters of return, 0 to 5, and leaves out the semicolon at 6.
    EXPECT_EQ(ret->pmax, 5);
    ExprPtr inl = p.parseString("inline function f() {}");
    // The node starts at the word function, at index 7, and not at inline.
    EXPECT_EQ(inl->pmin, 7);
    EXPECT_EQ(inl->pmax, 21);
    ExprPtr var = p.parseString("var abc;");
    // Ends on the last letter of the name, again without the semicolon.
    EXPECT_EQ(var->pmax, 6);
}

// A catch needs a type after its name. With types off, Dynamic is the one that these rows accept,
// and it is not kept in the tree; Int is refused at its own position. Argument lists allow no
// trailing comma, and new needs its parentheses even without arguments.
TEST(Statements, NewThrowTry) {
    expectTrees({
        {"new a.b.C(1, 2)", "(new a.b.C 1 2)"},
        {"new C().x", "(. (new C) x)"},
        {"new C;", "error: t:1: Unexpected token: \";\" @5-5"},
        {"new C<Int>()", "error: t:1: Unexpected token: \"<\" @5-5"},
        {"f(1, 2,)", "error: t:1: Unexpected token: \")\" @7-7"},
        {"f(1 2)", "error: t:1: Unexpected token: \"2\" @4-4"},
        {"throw 'x'", "(throw \"x\")"},
        {"try f() catch (e : Dynamic) g()", "(try (call f) e (call g))"},
        {"try { a; } catch (e : Dynamic) { b; }", "(try (block a) e (block b))"},
        {"try f() catch (e) g()", "error: t:1: Unexpected token: \")\" @16-16"},
        {"try f() catch (e : Int) g()", "error: t:1: Unexpected token: \"Int\" @19-21"},
        {"try f() g()", "error: t:1: Unexpected token: \"g\" @8-8"},
        {"try f() catch e g()", "error: t:1: Unexpected token: \"e\" @14-14"},
        {"new a.", "error: t:1: Unexpected token: \"<eof>\" @6-6"},
        {"throw", "error: t:1: Unexpected token: \"<eof>\" @5-5"},
    });
}

// A clause with several statements becomes a block, while a single statement stays as it is.
// default may come before the cases, and the dump still lists it last; a second default is an
// error. The last statement of a clause needs its semicolon even right before the closing brace.
TEST(Statements, Switch) {
    expectTrees({
        {"switch (x) {}", "(switch (paren x))"},
        {"switch x { case 1, 2: a; b; default: }", "(switch x (case (1 2) (block a b)) (default (block)))"},
        {"switch x { case 1: a; case 2: { b; } default: c; }",
         "(switch x (case (1) a) (case (2) (block b)) (default c))"},
        {"switch x { default: a; case 1: b; }", "(switch x (case (1) b) (default a))"},
        {"switch x { default: a; default: b; }", "error: t:1: Unexpected token: \"default\" @23-29"},
        {"switch x { case 1: a; ", "error: t:1: Unexpected token: \"<eof>\" @22-22"},
        {"switch x { case 1 a; }", "error: t:1: Unexpected token: \"a\" @18-18"},
        {"switch x { 1; }", "error: t:1: Unexpected token: \"1\" @11-11"},
        {"switch x case", "error: t:1: Unexpected token: \"case\" @9-12"},
        {"switch x { case 1: a }", "error: t:1: Unexpected token: \"}\" @21-21"},
        {"switch x { default a; }", "error: t:1: Unexpected token: \"a\" @19-19"},
    });
    // An empty clause is an empty block placed at the clause's colon.
    ExprPtr s = Parser().parseString("switch x { case 1, 2: a; b; default: }");
    const Expr& def = *s->as<ESwitch>().def;
    EXPECT_EQ(def.pmin, 35);
    EXPECT_EQ(def.pmax, 35);
    const Expr& body = *s->as<ESwitch>().cases[0].expr;
    // The block made for the clause runs from a at 22 to b at 25, without the semicolon at 26.
    EXPECT_EQ(body.pmin, 22);
    EXPECT_EQ(body.pmax, 25);
    // The switch itself ends on its closing brace, at index 37.
    EXPECT_EQ(s->pmax, 37);
}

}  // namespace
}  // namespace script
