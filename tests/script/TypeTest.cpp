/*
 * Checks how the script parser reads types, by comparing a text dump of the parsed result with an
 * expected string. Most cases go through typeOf, which parses a single type from a source string
 * and turns either the result, the first leftover token or the parse error into one string. Tables
 * of source and expected text can therefore hold successes and failures side by side. The last
 * test instead parses whole expressions, to show where a type ends inside them.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"

namespace script {
namespace {

// Reads one type from `src` and reports it with whatever token comes after it.
std::string typeOf(const std::string& src, bool allowTypes = true) {
    Parser p;
    p.allowTypes = allowTypes;
    p.initParser("t");
    p.input = src;
    p.input_at = 0;
    try {
        std::string out = test::dumpType(p.parseType());
        // Reading one token further shows where the type stopped: "(Int) Void" gives "(paren Int)
        // | Void". Only the first leftover token is reported, so "Array<Int>= b" shows "=" and not
        // "b". An error raised by this read is caught below as well.
        Token rest = p.token();
        if (!rest.is(TokenKind::TEof)) out += " | " + tokenString(rest);
        return out;
    } catch (const Error& e) {
        return "error: " + test::describe(e);
    }
}

TEST(Types, NamedTypesAndParameters) {
    struct Case {
        const char* src;
        const char* type;
    };
    // A run of ">" must close one list per character, and a following "=" must stay a token of its
    // own. Error positions count characters from 0: in "Int < 3" the "3" is at 6.
    const Case cases[] = {
        {"Int", "Int"},
        {"pack.sub.Map<String, Int>", "pack.sub.Map<String,Int>"},
        {"Array<Array<Int>>", "Array<Array<Int>>"},
        {"A<B<C<D>>>", "A<B<C<D>>>"},
        {"Array<Int>= b", "Array<Int> | ="},
        {"Null<Int>->Void", "(fun Null<Int> -> Void)"},
        {"Map<String, Int -> Void>", "Map<String,(fun Int -> Void)>"},
        {"Int < 3", "error: t:1: Unexpected token: \"3\" @6-6"},
        {"A< >", "error: t:1: Unexpected token: \">\" @3-3"},
        {"A<B C>", "error: t:1: Unexpected token: \"C\" @4-4"},
        {"A<B", "error: t:1: Unexpected token: \"<eof>\" @3-3"},
        {"a.1", "a | 0.1"},
        {"1", "error: t:1: Unexpected token: \"1\" @0-0"},
    };
    // The source is printed on failure because every case shares this line.
    for (const auto& c : cases) EXPECT_EQ(typeOf(c.src), c.type) << c.src;
}

TEST(Types, FunctionTypes) {
    struct Case {
        const char* src;
        const char* type;
    };
    // Unparenthesised arrows gather into one function, so "Int -> Int -> Void" takes two
    // arguments, while "A -> (B -> C)" keeps the inner function as its result.
    const Case cases[] = {
        {"Int -> Void", "(fun Int -> Void)"},
        {"Int -> Int -> Void", "(fun Int Int -> Void)"},
        {"A -> (B -> C)", "(fun A -> (paren (fun B -> C)))"},
        {"(Int)", "(paren Int)"},
        {"(Int, String) -> Void", "(fun Int String -> Void)"},
        {"(Int, String)", "error: t:1: Unexpected token: \"<eof>\" @13-13"},
        {"(Int String)", "error: t:1: Unexpected token: \"String\" @5-10"},
        {"() -> Void", "(fun -> Void)"},
        {"(a : Int, ?b : String) -> Void", "(fun a:Int b:?String -> Void)"},
        {"(a : Int, b) -> Void", "(fun a:Int b:null -> Void)"},
        {"(a : Int = 1) -> Void", "error: t:1: Default values not allowed in function types @11-11"},
        {"(a) -> Void", "(fun (paren a) -> Void)"},
        {"Int -> 1", "error: t:1: Unexpected token: \"1\" @7-7"},
        {"(Int) Void", "(paren Int) | Void"},
    };
    for (const auto& c : cases) EXPECT_EQ(typeOf(c.src), c.type) << c.src;
    // Named arguments take their types only where types are allowed.
    EXPECT_EQ(typeOf("(a : Int) -> Void", false), "error: t:1: Unexpected token: \":\" @3-3");
}

TEST(Types, AnonymousStructures) {
    struct Case {
        const char* src;
        const char* type;
    };
    // A "var" field needs its semicolon even when last; short fields are separated by commas, with
    // a trailing one allowed.
    const Case cases[] = {
        {"{ a : Int, b : String }", "{a:Int, b:String}"},
        {"{ a : Int, b : String, }", "{a:Int, b:String}"},
        {"{ var a : Int; var b : String; }", "{a:Int, b:String}"},
        {"{ var a : Int; b : String }", "{a:Int, b:String}"},
        {"{}", "{}"},
        {"{ a : Int } -> Void", "(fun {a:Int} -> Void)"},
        {"{ @m a : Int, b : String }", "{@m a:Int, b:String}"},
        {"{ @m @n(1, 2) var a : Int; }", "{@m @n(1 2) a:Int}"},
        {"{ var a : Int }", "error: t:1: Unexpected token: \"}\" @14-14"},
        {"{ a : Int; }", "error: t:1: Unexpected token: \";\" @9-9"},
        {"{ a Int }", "error: t:1: Unexpected token: \"Int\" @4-6"},
        {"{ 1 : Int }", "error: t:1: Unexpected token: \"1\" @2-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(typeOf(c.src), c.type) << c.src;

    // Metadata goes to the field it precedes only.
    Parser p;
    p.initParser("t");
    p.input = "{ @m a : Int, b : String }";
    CTypePtr t = p.parseType();
    // Stops the test here on a wrong count, since the lines below index both fields.
    ASSERT_EQ(t->fields.size(), 2u);
    ASSERT_TRUE(t->fields[0].meta.has_value());
    EXPECT_EQ(t->fields[0].meta->size(), 1u);
    // A bare "@m" has no parameter list at all, which is distinct from an empty one.
    EXPECT_FALSE(t->fields[0].meta->at(0).params.has_value());
    EXPECT_FALSE(t->fields[1].meta.has_value());
}

TEST(Types, InExpressions) {
    test::Options types{true, false, false};
    EXPECT_EQ(test::parseDump("(x : Map<String, Array<Int>>)"), "(check x Map<String,Array<Int>>)");
    // The "=" must end the function type and begin the initial value.
    EXPECT_EQ(test::parseDump("var f : Int -> Int = g", types), "(var f : (fun Int -> Int) = g)");
    EXPECT_EQ(test::parseDump("var a : Array<Array<Int>>;", types), "(var a : Array<Array<Int>>)");
}

}  // namespace
}  // namespace script
