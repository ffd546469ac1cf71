/*
 * Feeds short sources with #if, #elseif, #else and #end to the parser and compares the resulting
 * tree, or the error, as text. The directives act on tokens before the grammar sees them, so they
 * may sit in the middle of an expression or an argument list. parseWith fills the parser's set of
 * defined names first, because conditions are decided while the source is being read.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"

namespace script {
namespace {

// Uses a fresh parser per call, so names defined for one case cannot reach the next. A script
// Error becomes text, which lets one string comparison cover both trees and failures.
std::string parseWith(const std::string& src, std::initializer_list<const char*> defined = {}) {
    Parser p;
    for (const char* name : defined) p.preprocesorValues.insert(name);
    try {
        return test::dump(p.parseString(src, "t"));
    } catch (const Error& e) {
        return "error: " + test::describe(e);
    }
}

TEST(Preprocessor, BranchesWithNothingDefined) {
    struct Case {
        const char* src;
        const char* tree;
    };
    // With no names defined, a is false and !a is true. In "#if !a #if b x; #else w; #end y; #end"
    // the inner #else is taken, giving w, and y follows in the still open outer branch.
    const Case cases[] = {
        {"#if debug x; #end y;", "y"},
        {"#if !debug x; #end", "x"},
        {"#if debug x; #else y; #end", "y"},
        {"#if !a x; #elseif !b y; #else z; #end", "x"},
        {"#if a x; #elseif !b y; #else z; #end", "y"},
        {"#if a x; #elseif b y; #else z; #end", "z"},
        {"#if a x; #elseif b y; #elseif !c w; #else z; #end", "w"},
        {"#if (a || !b) x; #end", "x"},
        {"#if (a && !b) x; #end", "(block)"},
        {"#if !(a || b) x; #end", "x"},
        {"#if ((a)) x; #else y; #end", "y"},
        {"x = #if a 1 #else 2 #end;", "(= x 2)"},
        {"#if a #if b x; #end y; #end z;", "z"},
        {"#if !a #if b x; #else w; #end y; #end", "(block w y)"},
        // The rest of an #if after its taken branch is skipped, later conditions included.
        {"#if !a x; #elseif (1) y; #end", "x"},
        {"#if !a x; #else #if b q; #else r; #end #end", "x"},
        {"#if !a #end #end", "error: t:1: Unexpected token: \"#end\" @12-15"},
        // A taken branch needs no #end.
        {"#if !a x", "x"},
        {"#if a\nx\n#else\ny", "y"},
        {"f(#if a 1, #end 2)", "(call f 2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWith(c.src), c.tree) << c.src;
}

TEST(Preprocessor, DefinedNames) {
    EXPECT_EQ(parseWith("#if debug x; #else y; #end", {"debug"}), "x");
    EXPECT_EQ(parseWith("#if (a && b) x; #else y; #end", {"a", "b"}), "x");
    EXPECT_EQ(parseWith("#if a x; #elseif b y; #else z; #end", {"b"}), "y");
    EXPECT_EQ(parseWith("#if a x; #elseif b y; #else z; #end", {"a", "b"}), "x");
}

TEST(Preprocessor, Errors) {
    struct Case {
        const char* src;
        const char* error;
    };
    // Positions tell how far reading had got, not where the bad operand stands: in the first row
    // the 1 is at index 5 and the error says 10. Skipped text is still split into tokens, so an
    // open string or a stray $ in it fails, and a nested #if there still has its condition
    // evaluated.
    const Case cases[] = {
        {"#if (1) x; #end", "error: t:1: Invalid preprocessor (Can't eval EConst) @10-10"},
        {"#if (a == b) x; #end", "error: t:1: Invalid preprocessor (Can't eval EBinop) @15-15"},
        {"#if (a) (b) #end", "error: t:1: Invalid preprocessor (Can't eval ECall) @17-17"},
        {"#if (-a) x; #end", "error: t:1: Invalid preprocessor (Can't eval EUnop) @11-11"},
        {"#if a x", "error: t:1: Invalid preprocessor (Unclosed) @6-6"},
        {"#end", "error: t:1: Unexpected token: \"#end\" @0-3"},
        {"x = #foo;", "error: t:1: Unexpected token: \"#foo\" @4-7"},
        {"#if 1 x; #end", "error: t:1: Unexpected token: \"1\" @4-4"},
        {"#if a 'open #end", "error: t:1: Unterminated string @6-6"},
        {"#if a $ #end", "error: t:1: Invalid character: '$' (36) @6-6"},
        {"#if a #if (1) x; #end #end", "error: t:1: Invalid preprocessor (Can't eval EConst) @16-16"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWith(c.src), c.error) << c.src;
}

TEST(Preprocessor, ManyDirectivesInARowTakeNoStack) {
    std::string src;
    // Each #if opens inside the one before it and none is closed, so one recursive call per
    // directive would go 100000 levels deep.
    for (int i = 0; i < 100000; ++i) src += "#if !a ";
    src += "x;";
    for (int i = 0; i < 100000; ++i) src += " /* c */ // d\n";
    EXPECT_EQ(parseWith(src), "x");
}

}  // namespace
}  // namespace script
