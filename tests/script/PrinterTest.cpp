/*
 * Pins the exact text that Printer produces, spaces and line breaks included. Expressions are
 * mostly parsed and printed again, while constants, types and incomplete trees are built by hand
 * to reach forms that are awkward to write as source. The last test drives the same printer
 * through the reflection layer, where trees are script values and the printer's buffer is a field
 * that callers can read and set.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/EnumInfo.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "script/ErrorObj.h"
#include "script/Parser.h"
#include "script/Printer.h"
#include "script/Register.h"
#include "script/TreeValues.h"

namespace script {
namespace {

// The default options let the parser accept the type annotations and @m metadata used in the
// table.
std::string reprint(const std::string& src, test::Options o = {true, true, false}) {
    Parser p;
    o.apply(p);
    return Printer::toString(p.parseString(src));
}

ExprPtr ident(const std::string& name) {
    auto e = std::make_shared<EIdent>();
    e->name = name;
    return e;
}

ExprPtr constant(Const c) {
    auto e = std::make_shared<EConst>();
    e->c = std::move(c);
    return e;
}

// Adds no EParent whatever the two operands are, so a caller that needs parentheses in the text
// has to put that node in itself.
ExprPtr binop(const std::string& op, ExprPtr a, ExprPtr b) {
    auto e = std::make_shared<EBinop>();
    e->op = op;
    e->e1 = std::move(a);
    e->e2 = std::move(b);
    return e;
}

// Passing nullopt for the parameters means no angle brackets at all, which differs from passing an
// empty list.
CTypePtr path(const std::string& name) {
    return CType::makePath({name}, std::nullopt);
}

TEST(Printer, ExpressionLayout) {
    struct Case {
        const char* src;
        const char* text;
    };
    // The text is not always the source again. A callee that is neither a name nor a field gets
    // parentheses, so f()() gives (f())(). The default value in function(a = 1) is dropped, and
    // @m() prints like @m. The parentheses of while (x) are a node of their own and appear inside
    // the pair that the printer adds.
    const Case cases[] = {
        {"if (c) a", "if( c ) a"},
        {"if (c) a else b", "if( c ) a else b"},
        {"f()()", "(f())()"},
        {"o.m(1, x)", "o.m(1, x)"},
        {"a[0](1)", "(a[0])(1)"},
        {"'s'.length", "\"s\".length"},
        {"i++", "i++"},
        {"-x", "-x"},
        {"!(a && b)", "!(a && b)"},
        {"a ? b : c", "a ? b : c"},
        {"var a : Int = 1", "var a : Int = 1"},
        {"var a", "var a"},
        {"while (x) y", "while( (x) ) y"},
        {"do x while (y)", "do x while ( (y) )"},
        {"for (i in 0...3) f(i)", "for( i in 0 ... 3 ) f(i)"},
        {"function f(a, ?b : Int) : Void {}", "function f(a, ?b : Int) : Void {}"},
        {"function(a = 1) return a", "function(a) return a"},
        {"return;", "return"},
        {"return 1", "return 1"},
        {"new a.B(1, 2)", "new a.B(1, 2)"},
        {"throw e", "throw e"},
        {"try f() catch (e : String) g()", "try f() catch( e : String) g()"},
        {"[1, 2]", "[1, 2]"},
        {"[]", "[]"},
        {"(x : Int)", "(x : Int)"},
        {"@m x", "@m x"},
        {"@m() x", "@m x"},
        {"@m(1, 'a') x", "@m(1, \"a\") x"},
        {"break", "break"},
        {"continue", "continue"},
        {"{}", "{}"},
        {"{ x : 1 }", "{\n\tx : 1,\n}"},
        {"{ a; { b; } }", "{\n\ta;\n\t{\n\t\tb;\n};\n}"},
        {"{ a : { b : 1 } }", "{\n\ta : {\n\t\tb : 1,\n},\n}"},
        {"switch x { case 1, 2: a; default: b; }", "switch( x) {case 1, 2: a;\ndefault: b;\n}"},
        {"switch (x) { case 1: }", "switch( (x)) {case 1: {};\n}"},
    };
    for (const auto& c : cases) EXPECT_EQ(reprint(c.src), c.text) << c.src;

    // Without types the parser still reads the Dynamic annotation but keeps no type on the node,
    // so nothing follows the name in the printed catch.
    Parser noTypes;
    EXPECT_EQ(Printer::toString(noTypes.parseString("try f() catch (e : Dynamic) g()")), "try f() catch( e) g()");
}

TEST(Printer, Constants) {
    struct Case {
        Const c;
        const char* text;
    };
    // Floats print with at most 15 significant digits: 0.1 + 0.2 is stored as 0.30000000000000004
    // and comes out as 0.3. A whole float loses its point, so the text of 2.0 does not tell it
    // from the integer 2.
    const Case cases[] = {
        {Const::ofInt(-7), "-7"},
        {Const::ofFloat(0.5), "0.5"},
        {Const::ofFloat(2.0), "2"},
        {Const::ofFloat(1e21), "1e+21"},
        {Const::ofFloat(0.1 + 0.2), "0.3"},
        {Const::ofFloat(1.0 / 3.0), "0.333333333333333"},
        {Const::ofString("a\"b"), "\"a\\\"b\""},
        {Const::ofString("t\tn\nr\r"), "\"t\\tn\\nr\\r\""},
        // A backslash is copied as it is, so a backslash and n print like a newline does.
        {Const::ofString("a\\nb"), "\"a\\nb\""},
        {Const::ofString("it's"), "\"it's\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Printer::toString(constant(c.c)), c.text);
}

TEST(Printer, NoParenthesesBeyondTheTree) {
    // (a + b) * c built without EParent prints without parentheses.
    ExprPtr e = binop("*", binop("+", ident("a"), ident("b")), ident("c"));
    // Reading this text back would group b * c first and give another tree.
    EXPECT_EQ(Printer::toString(e), "a + b * c");
    // The cast selects the raw pointer form, since a bare nullptr could convert to a shared
    // pointer as well.
    EXPECT_EQ(Printer::toString(static_cast<const Expr*>(nullptr)), "?\?NULL?\?");

    auto call = std::make_shared<ECall>();
    // The backslashes break up the question marks, because two of them followed by an opening
    // parenthesis form a trigraph for [ where trigraphs are enabled.
    EXPECT_EQ(Printer::toString(call), "?\?NULL?\?()");
    auto ifNode = std::make_shared<EIf>();
    ifNode->cond = ident("c");
    EXPECT_EQ(Printer::toString(ifNode), "if( c ) ?\?NULL?\?");
}

TEST(Printer, Types) {
    Printer p;
    struct Case {
        CTypePtr t;
        const char* text;
    };
    // One named argument switches the whole list to the parenthesised form, where an unnamed
    // argument shows as _. A function type used as an argument gets no parentheses unless
    // makeParent wraps it, so Int -> Void -> Void can also stand for a function of two arguments.
    const Case cases[] = {
        {CType::makeFun({path("Int"), path("String")}, path("Bool")), "Int -> String -> Bool"},
        {CType::makeFun({}, path("Void")), "Void -> Void"},
        {CType::makeFun({CType::makeNamed("a", path("Int")), path("String")}, path("Void")), "(a:Int, _:String)->Void"},
        {CType::makeFun({CType::makeNamed("b", CType::makeOpt(path("String")))}, path("Void")), "(b:?String)->Void"},
        {CType::makeFun({CType::makeFun({path("Int")}, path("Void"))}, path("Void")), "Int -> Void -> Void"},
        {CType::makeFun({CType::makeParent(CType::makeFun({path("Int")}, path("Void")))}, path("Void")),
         "(Int -> Void) -> Void"},
        {CType::makeAnon(
             {AnonTypeField{"a", path("Int"), std::nullopt}, AnonTypeField{"b", path("String"), MetaList{}}}),
         "{ a : Int, b : String }"},
        {CType::makeAnon({}), "{}"},
        {CType::makePath({"a", "b", "C"}, std::vector<CTypePtr>{path("Int"), path("X")}), "a.b.C<Int, X>"},
        {CType::makePath({"A"}, std::vector<CTypePtr>{}), "A<>"},
    };
    for (const auto& c : cases) EXPECT_EQ(p.typeToString(c.t), c.text);

    // A missing type where one is printed directly is an error, and the call gives no text.
    EXPECT_THROW(p.typeToString(CType::makeNamed("a", nullptr)), rt::ScriptException);
    // The same printer is used after the throw, so text left from the failed call would show up
    // here.
    EXPECT_EQ(p.typeToString(path("Int")), "Int");
    EXPECT_TRUE(p.tabs.empty());
}

TEST(Printer, DeepTreesPrint) {
    std::string src = "x";
    // The + chain leans left and the = chain below leans right, so the two together test depth
    // through either operand of a binary node.
    for (int i = 0; i < 50000; ++i) src += " + x";
    std::string text = reprint(src);
    EXPECT_EQ(text, src);

    std::string assign = "a";
    for (int i = 0; i < 50000; ++i) assign += " = a";
    EXPECT_EQ(reprint(assign), assign);
}

// script.Printer: the same printing on the script form of trees, reached by name.
TEST(Printer, ReachableByName) {
    using rt::Dynamic;
    // The lookup by name on the next line depends on this registration.
    registerClasses();
    const rt::ClassInfo* cls = rt::ClassRegistry::find("script.Printer");
    // Stops the test here when the class is not found, because cls is dereferenced further down.
    ASSERT_NE(cls, nullptr);
    auto call = [](const Dynamic& o, std::string_view name, std::vector<Dynamic> args) {
        return rt::callMethod(o, name, args);
    };
    Parser parser;
    parser.allowTypes = true;
    const char* src = "function f(a, ?b : Int) : Void { if (a) { x : [1, 2] }; else return b; }";
    ExprPtr tree = parser.parseString(src);
    Dynamic value = TreeValues::expr(tree.get());

    EXPECT_EQ(call(cls->classValue(), "toString", {value}).stringView(), Printer::toString(tree));
    Dynamic p = rt::createInstance(cls, {});
    EXPECT_EQ(call(p, "exprToString", {value}).stringView(), Printer::toString(tree));
    // The text stays in buf after exprToString returns, while tabs is back to empty although the
    // tree has nested braces. The next call that returns a whole text starts afresh and does not
    // extend this one.
    EXPECT_EQ(rt::readMember(p, "buf", false).stringView(), Printer::toString(tree));
    EXPECT_EQ(rt::readMember(p, "tabs", false).stringView(), "");
    Dynamic type = TreeValues::type(CType::makeFun({path("Int")}, path("Void")).get());
    EXPECT_EQ(call(p, "typeToString", {type}).stringView(), "Int -> Void");

    // The appending operations go on from whatever buf holds.
    rt::writeMember(p, "buf", Dynamic(std::string_view("<")), false);
    call(p, "add", {Dynamic(12)});
    call(p, "addType", {Dynamic()});
    call(p, "addType", {type});
    call(p, "expr", {Dynamic()});
    EXPECT_EQ(rt::readMember(p, "buf", false).stringView(), "<12 : Int -> Void?\?NULL?\?");

    // An absent child prints as such; a node without a kind, or a type printed directly that is
    // missing, is the run-time error for a missing value.
    auto gap = rt::make<rt::AnonObj>();
    // Builds a script-side node by hand: an enum value in e for the kind, with the left operand
    // null, and the position fields beside it.
    gap->set("e", exprDefEnum().create(
                      "EBinop", {Dynamic(std::string_view("+")), Dynamic(), TreeValues::expr(ident("b").get())}));
    for (const char* f : {"pmin", "pmax", "line"}) gap->set(f, Dynamic(0));
    EXPECT_EQ(call(p, "exprToString", {Dynamic(gap)}).stringView(), "?\?NULL?\? + b");
    // A plain string is not an enum value, so the node now has no kind that the printer could
    // read.
    gap->set("e", Dynamic(std::string_view("EIdent")));
    auto missing = [&](std::string_view op, Dynamic arg) {
        try {
            call(p, op, {arg});
        } catch (const rt::ScriptException& x) {
            return std::string(x.what());
        }
        // Reached only when nothing was thrown, and the differing text then fails the comparison.
        return std::string("no error");
    };
    EXPECT_EQ(missing("exprToString", Dynamic(gap)), "Null Object Reference");
    EXPECT_EQ(missing("typeToString", Dynamic()), "Null Object Reference");

    Error err(ErrorDef::unexpected("x"), 0, 0, "o", 3);
    EXPECT_EQ(call(cls->classValue(), "errorToString", {Dynamic(ErrorObj::of(err))}).stringView(),
              "o:3: Unexpected token: \"x\"");
}

}  // namespace
}  // namespace script
