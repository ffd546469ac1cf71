/*
 * Checks how syntax errors read as text, where the parser places them, and how they reach scripts
 * as values. Expected texts start with origin and line, as in "t:2: ", and test::parseError adds
 * the span as "@pmin-pmax". The script-side test registers the classes, builds an error by class
 * name and works through rt reflection, so field names and argument order are pinned too. The last
 * test converts thrown errors with ErrorObj::of and back with toError.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Error.h"
#include "script/ErrorObj.h"
#include "script/Printer.h"
#include "script/Register.h"
#include "script/TreeValues.h"

namespace script {
namespace {

// A character is quoted as its UTF-8 bytes, then its number. A surrogate such as 0xD800 or a value
// above 0x10FFFF has no valid encoding, so U+FFFD (ef bf bd) is shown while the number keeps the
// real code.
TEST(Errors, MessageOfEveryKind) {
    struct Case {
        ErrorDef def;
        std::string text;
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
        // What a message quotes of the script is cut: a token or a name may be megabytes.
        {ErrorDef::unexpected(std::string(1 << 20, 'x')),
         "script:1: Unexpected token: \"" + std::string(80, 'x') + "... (1048576 bytes)\""},
        {ErrorDef::unknownVariable(std::string(100, 'v')),
         "script:1: Unknown variable: " + std::string(80, 'v') + "... (100 bytes)"},
    };
    for (const auto& c : cases) {
        Error e(c.def, 0, 0, "script", 1);
        EXPECT_EQ(Printer::errorToString(e), c.text);
        EXPECT_EQ(e.toString(), c.text);
        EXPECT_EQ(e.what(), c.text);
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
    // The first flag turns type syntax on; the function type case needs it to get as far as its
    // default value, the 12 at 17-18.
    test::Options types{true, false, false};
    for (const auto& c : cases) EXPECT_EQ(test::parseError(c.src, types), c.error) << c.src;

    Parser p;
    try {
        p.parseModule("\nclass A<T> {}", "mod.hx");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.toString(), "mod.hx:2: Invalid operator: Unsupported class type parameters");
        EXPECT_EQ(e.e.kind, ErrorKind::EInvalidOp);
        // Offset 10 is the '>' of "\nclass A<T> {}", with the leading newline as offset 0.
        EXPECT_EQ(e.pmin, 10);
        EXPECT_EQ(e.pmax, 10);
    }
}

TEST(Errors, InvalidCharacterPointsAtItself) {
    Parser p;
    try {
        // The text ends right after the '@' at offset 6, so the refused character is the end
        // itself: code 0 at offset 7.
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

// A script that catches an error reads and writes its five fields by name and calls toString.
TEST(Errors, ScriptsReachTheErrorByName) {
    using rt::Dynamic;
    registerClasses();
    const rt::ClassInfo* cls = rt::ClassRegistry::find("script.Error");
    ASSERT_NE(cls, nullptr);
    Dynamic kind = errorDefEnum().create("EUnexpected", {Dynamic(std::string_view("x"))});
    // The constructor takes e, pmin, pmax, origin, line in this order; the values differ, so the
    // reads below would show a swap.
    Dynamic args[] = {kind, Dynamic(4), Dynamic(6), Dynamic(std::string_view("o")), Dynamic(3)};
    Dynamic err = rt::createInstance(cls, args);
    ASSERT_NE(err.as<ErrorObj>(), nullptr);
    // Compares identity: the field hands back the very enum value passed in, not an equal copy.
    EXPECT_EQ(rt::readMember(err, "e", false).asObject(), kind.asObject());
    EXPECT_EQ(rt::readMember(err, "pmin", false).asInt(), 4);
    EXPECT_EQ(rt::readMember(err, "pmax", false).asInt(), 6);
    EXPECT_EQ(rt::readMember(err, "origin", false).stringView(), "o");
    EXPECT_EQ(rt::readMember(err, "line", false).asInt(), 3);
    EXPECT_EQ(rt::callMethod(err, "toString", {}).stringView(), "o:3: Unexpected token: \"x\"");
    EXPECT_EQ(rt::toText(err).view(), "o:3: Unexpected token: \"x\"");

    // The text is built from the fields at the time of the call, so after these two writes the
    // same object reads "o:9: Boom".
    rt::writeMember(err, "line", Dynamic(9), false);
    rt::writeMember(err, "e", errorDefEnum().create("ECustom", {Dynamic(std::string_view("Boom"))}), false);
    EXPECT_EQ(rt::callMethod(err, "toString", {}).stringView(), "o:9: Boom");

    // A kind that is no script.ErrorDef has no text.
    auto toStringError = [&err](Dynamic e) -> std::string {
        // Stays outside the try: the write has to accept a wrong value, and a throw here would
        // escape the lambda instead of passing for toString's error.
        rt::writeMember(err, "e", e, false);
        try {
            rt::callMethod(err, "toString", {});
        } catch (const rt::ScriptException& x) {
            return x.what();
        }
        return "no error";
    };
    EXPECT_EQ(toStringError(Dynamic()), "Null Object Reference");
    // A string that spells a kind's name is still no enum value, and a value of another enum is
    // refused with the same text.
    EXPECT_EQ(toStringError(Dynamic(std::string_view("EInvalidChar"))), "Invalid Cast");
    EXPECT_EQ(toStringError(tokenEnum().create("TEof")), "Invalid Cast");
}

// What the parser throws turns into the script form and back without losing anything.
TEST(Errors, ParseErrorsAsScriptValues) {
    Parser p;
    for (const char* src : {"x;\n'abc", "a $", "#if (1) x; #end", "f(1,;)"}) {
        try {
            p.parseString(src, "o");
            ADD_FAILURE() << "no error: " << src;
        } catch (const Error& e) {
            rt::Ref<ErrorObj> v = ErrorObj::of(e);
            EXPECT_EQ(v->toString().view(), e.toString()) << src;
            Error back = v->toError();
            EXPECT_TRUE(back.e == e.e) << src;
            EXPECT_EQ(back.pmin, e.pmin);
            EXPECT_EQ(back.pmax, e.pmax);
            EXPECT_EQ(back.line, e.line);
            EXPECT_EQ(back.origin, "o");
        }
    }
    // Kinds without a parameter are one shared value.
    Error a(ErrorDef::unterminatedComment(), 0, 0, "o", 1);
    // Both temporaries are alive during the comparison, so equal addresses mean one shared object
    // and not reused memory.
    EXPECT_EQ(ErrorObj::of(a)->e.asObject(), ErrorObj::of(a)->e.asObject());
}

}  // namespace
}  // namespace script
