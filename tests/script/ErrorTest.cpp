#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Error.h"
#include "script/Printer.h"

namespace script {
namespace {

TEST(Errors, MessageOfEveryKind) {
    struct Case {
        ErrorDef def;
        const char* text;
    };
    const Case cases[] = {
        {ErrorDef::invalidChar(36), "script:1: Invalid character: '$' (36)"},
        {ErrorDef::invalidChar(233), "script:1: Invalid character: '\xc3\xa9' (233)"},
        {ErrorDef::invalidChar(0x20AC), "script:1: Invalid character: '\xe2\x82\xac' (8364)"},
        {ErrorDef::invalidChar(0x1F600), "script:1: Invalid character: '\xf0\x9f\x98\x80' (128512)"},
        {ErrorDef::invalidChar(0xD800), "script:1: Invalid character: '\xef\xbf\xbd' (55296)"},
        {ErrorDef::invalidChar(0x110000), "script:1: Invalid character: '\xef\xbf\xbd' (1114112)"},
        {ErrorDef::unexpected("x"), "script:1: Unexpected token: \"x\""},
        {ErrorDef::unterminatedString(), "script:1: Unterminated string"},
        {ErrorDef::unterminatedComment(), "script:1: Unterminated comment"},
        {ErrorDef::invalidPreprocessor("Unclosed"), "script:1: Invalid preprocessor (Unclosed)"},
        {ErrorDef::unknownVariable("foo"), "script:1: Unknown variable: foo"},
        {ErrorDef::invalidIterator("3"), "script:1: Invalid iterator: 3"},
        {ErrorDef::invalidOp("="), "script:1: Invalid operator: ="},
        {ErrorDef::invalidAccess("x"), "script:1: Invalid access to field x"},
        {ErrorDef::custom("Something"), "script:1: Something"},
    };
    for (const auto& c : cases) {
        Error e(c.def, 0, 0, "script", 1);
        EXPECT_EQ(Printer::errorToString(e), c.text);
        EXPECT_EQ(e.toString(), c.text);
        EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(errorKindName(ErrorKind::EInvalidPreprocessor), "EInvalidPreprocessor");
}

TEST(Errors, EveryParserKindWithPositionAndLine) {
    struct Case {
        const char* src;
        const char* error;
    };
    // Each syntax error kind the parser raises, with the origin, the line and the positions
    // it refers to.
    const Case cases[] = {
        {"a =\n $", "t:2: Invalid character: '$' (36) @5-5"},
        {"f(1,\n;)", "t:2: Unexpected token: \";\" @5-5"},
        {"x;\n'abc\n\n", "t:2: Unterminated string @3-3"},
        {"x;\n/* abc\n\n", "t:2: Unterminated comment @3-3"},
        {"#if a\n x;\n", "t:3: Invalid preprocessor (Unclosed) @6-6"},
        {"#if (3)\nx;\n#end", "t:2: Invalid preprocessor (Can't eval EConst) @10-10"},
        {"\n(a : (x : Int = 12) -> Void)", "t:2: Default values not allowed in function types @17-18"},
        {"1 +", "t:1: Unexpected token: \"<eof>\" @3-3"},
    };
    test::Options types{true, false, false};
    for (const auto& c : cases) EXPECT_EQ(test::parseError(c.src, types), c.error) << c.src;

    Parser p;
    try {
        p.parseModule("\nclass A<T> {}", "mod.hx");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.toString(), "mod.hx:2: Invalid operator: Unsupported class type parameters");
        EXPECT_EQ(e.e.kind, ErrorKind::EInvalidOp);
        EXPECT_EQ(e.pmin, 10);
        EXPECT_EQ(e.pmax, 10);
    }
}

TEST(Errors, InvalidCharacterPointsAtItself) {
    Parser p;
    try {
        p.parseString("abc + @", "o");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.e.kind, ErrorKind::EInvalidChar);
        EXPECT_EQ(e.e.code, 0);
        EXPECT_EQ(e.pmin, 7);
        EXPECT_EQ(e.pmax, 7);
        EXPECT_EQ(e.origin, "o");
    }
}

}  // namespace
}  // namespace script
