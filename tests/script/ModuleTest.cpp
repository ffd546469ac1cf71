/*
 * Checks the module grammar by parsing short sources and comparing a one-line text of the
 * declarations with the expected one. A helper turns the outcome, tree or error, into a string, so
 * accepted and refused sources sit side by side in one table. Error texts end in a zero-based,
 * inclusive character range. The last test checks state that module parsing leaves in the parser.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"

namespace script {
namespace {

// A new parser per call keeps the options and the line count of one row from reaching the next.
std::string module(const std::string& src) {
    Parser p;
    try {
        return test::dumpModule(p.parseModule(src, "m"));
    } catch (const Error& e) {
        return "error: " + test::describe(e);
    }
}

TEST(Modules, PackagesAndImports) {
    struct Case {
        const char* src;
        const char* decls;
    };
    // The positions show how the lexer cuts the text: in `import a.1;` characters 8 and 9 form the
    // number .1, so the path never sees a dot. A star does not end an import path: `a.*.b` dumps
    // the same as `a.b.*`.
    const Case cases[] = {
        {"", ""},
        {"package a.b;", "(package a b)"},
        {"package a.b", "error: m:1: Unexpected token: \"<eof>\" @11-11"},
        {"import a.b.C;", "(import a b C)"},
        {"import a.b.*;", "(import a b *)"},
        {"import a.*.b;", "(import a b *)"},
        {"import a.1;", "error: m:1: Unexpected token: \"0.1\" @8-9"},
        {"import a.(b);", "error: m:1: Unexpected token: \"(\" @9-9"},
        {"@meta package a; import b;", "(package a) (import b)"},
        {"package a; ;", "error: m:1: Unexpected token: \";\" @11-11"},
    };
    for (const auto& c : cases) EXPECT_EQ(module(c.src), c.decls) << c.src;
}

TEST(Modules, ClassesAndTypedefs) {
    struct Case {
        const char* src;
        const char* decls;
    };
    // Whether a field needs a semicolon depends on how it ends: after `= function() {...}` or an
    // anonymous type it may be left out, after `Int` or `1` it may not. Repeated modifiers
    // collapse, and a second `extends` replaces the first. Type parameters are read before they
    // are refused, so for `class A<T> {}` the error stands at `>`, index 9, and not at `<`, index
    // 7.
    const Case cases[] = {
        {"private extern class A extends B implements C implements D {}",
         "(class private extern A extends B implements C implements D)"},
        {"extern private private class A {}", "(class private extern A)"},
        {"class A extends B extends C {}", "(class A extends C)"},
        {"@:keep @author('me') class A {}", "(class @:keep @author(\"me\") A)"},
        {"class A { var x : Int; static public inline function f() {} }",
         "(class A (var x : Int) (AStatic APublic AInline function f () (object)))"},
        {"class A { override macro private function g(a : Int = 1) : Void return; }",
         "error: m:1: Unexpected token: \";\" @70-70"},
        {"class A { var p(get, set) : Int; }", "(class A (var p(get,set) : Int))"},
        {"class A { @:isVar var p(default, null) = 3; }", "(class A (@:isVar var p(default,null) = 3))"},
        {"class A { var a : { b : Int } }", "(class A (var a : {b:Int}))"},
        {"class A { var a = function() { return 1; } }", "(class A (var a = (function () (block (return 1)))))"},
        {"class A { var a : Int }", "error: m:1: Unexpected token: \"}\" @22-22"},
        {"class A { var a = 1 }", "error: m:1: Unexpected token: \"}\" @20-20"},
        {"class A { var a }", "error: m:1: Unexpected token: \"}\" @16-16"},
        {"class A { var p(get) : Int; }", "error: m:1: Unexpected token: \")\" @19-19"},
        {"class A { public x; }", "error: m:1: Unexpected token: \"x\" @17-17"},
        {"class A {};", "error: m:1: Unexpected token: \";\" @10-10"},
        {"public class A {}", "error: m:1: Unexpected token: \"public\" @0-5"},
        {"class A<T> {}", "error: m:1: Invalid operator: Unsupported class type parameters @9-9"},
        {"typedef T<X> = Int", "error: m:1: Invalid operator: Unsupported class type parameters @11-11"},
        {"typedef T = { a : Int } class B {}", "(typedef T = {a:Int}) (class B)"},
        {"private typedef F = Int -> Void", "(typedef private F = (fun Int -> Void))"},
        {"typedef T = Int;", "error: m:1: Unexpected token: \";\" @15-15"},
        {"typedef T : Int", "error: m:1: Unexpected token: \":\" @10-10"},
    };
    for (const auto& c : cases) EXPECT_EQ(module(c.src), c.decls) << c.src;
}

TEST(Modules, OptionsStayOn) {
    Parser p;
    // The source fails on purpose: both options must be on even when parseModule ends in an
    // exception.
    EXPECT_THROW(p.parseModule("class {"), Error);
    EXPECT_TRUE(p.allowTypes);
    EXPECT_TRUE(p.allowMetadata);
    // ...so that later expression parses keep types.
    EXPECT_EQ(test::dump(p.parseString("var a : Int = 1")), "(var a : Int = 1)");
}

}  // namespace
}  // namespace script
