/*
 * Drives the parser the way a script does: through the runtime's class registry, with members and
 * methods reached by name and Dynamic values in place of C++ types. Trees come back in script form
 * and are turned into native ones before they are dumped, so expected strings use the same
 * notation as the tests of the C++ parser. A parser keeps its fields between calls, and many
 * checks depend on that: options, tables, the line count and the position left by one call act on
 * the next. Errors are caught as script exceptions and compared as text.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/ErrorObj.h"
#include "script/Register.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

// script.Parser: a script makes a parser by name, sets its fields and calls its operations on
// the script form of trees and tokens.

namespace script {
namespace {

using rt::Dynamic;

Dynamic newParser() {
    // Registration comes before the lookup, which gives null for a class it does not know. It runs
    // again for each new parser, so repeating it must do no harm.
    registerClasses();
    const rt::ClassInfo* cls = rt::ClassRegistry::find("script.Parser");
    if (!cls) throw std::runtime_error("script.Parser is not registered");
    return rt::createInstance(cls, {});
}

Dynamic call(const Dynamic& p, std::string_view name, std::vector<Dynamic> args = {}) {
    return rt::callMethod(p, name, args);
}

Dynamic get(const Dynamic& o, std::string_view name) {
    return rt::readMember(o, name, false);
}

Dynamic str(std::string_view s) {
    return Dynamic(s);
}

// The kind is the name of a constructor of the token enum, such as "TId", and params are its
// arguments in order.
Dynamic token(std::string_view kind, std::vector<Dynamic> params = {}) {
    return createKind(tokenEnum(), kind, std::move(params));
}

std::string shape(const Dynamic& tree) {
    return test::dump(TreeReader::expr(tree));
}

// The error a call raises, as "<text> @pmin-pmax".
template <class F>
std::string scriptError(F f) {
    try {
        f();
    } catch (const rt::ScriptException& x) {
        // The cast gives null for a value of another type, so runtime errors such as a negative
        // count fall through to the prefixed text. An exception that is not a ScriptException
        // passes through and fails the test.
        if (auto* e = x.value().as<ErrorObj>())
            return e->toString().str() + " @" + std::to_string(e->pmin) + "-" + std::to_string(e->pmax);
        return std::string("not a script.Error: ") + x.what();
    }
    return "no error";
}

TEST(ScriptParser, EveryFieldAndOperationByName) {
    Dynamic p = newParser();
    const char* fields[] = {
        "line",        "opChars",    "identChars",    "opPriority", "opRightAssoc", "unops",    "preprocesorValues",
        "allowJSON",   "allowTypes", "allowMetadata", "input",      "input_at",     "char",     "ops",
        "idents",      "uid",        "origin",        "readPos",    "tokenMin",     "tokenMax", "oldTokenMin",
        "oldTokenMax", "tokens",     "preprocStack"};
    rt::Ref<rt::ArrayObj> names = rt::fieldNames(p);
    // Checked first and fatally, as the loop indexes names up to the size of the expected list.
    // The comparison goes by position, so the order of the fields counts as well as their names.
    ASSERT_EQ(names->length(), static_cast<int32_t>(std::size(fields)));
    for (size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(names->get(static_cast<int32_t>(i)).stringView(), fields[i]);

    const char* operations[] = {"error",
                                "invalidChar",
                                "initParser",
                                "parseString",
                                "unexpected",
                                "push",
                                "ensure",
                                "ensureToken",
                                "maybe",
                                "getIdent",
                                "expr",
                                "pmin",
                                "pmax",
                                "mk",
                                "isBlock",
                                "parseFullExpr",
                                "parseObject",
                                "parseExpr",
                                "parseLambda",
                                "parseMetaArgs",
                                "mapCompr",
                                "makeUnop",
                                "makeBinop",
                                "parseStructure",
                                "parseExprNext",
                                "parseFunctionArgs",
                                "parseFunctionDecl",
                                "parsePath",
                                "parseType",
                                "parseTypeNext",
                                "parseExprList",
                                "parseModule",
                                "parseMetadata",
                                "parseParams",
                                "parseModuleDecl",
                                "parseField",
                                "readChar",
                                "readChars",
                                "readString",
                                "token",
                                "_token",
                                "preprocValue",
                                "parsePreproCond",
                                "evalPreproCond",
                                "preprocess",
                                "skipTokens",
                                "tokenComment",
                                "constString",
                                "tokenString"};
    // Shows only that each name leads to something callable, not what the call does.
    for (const char* op : operations) EXPECT_TRUE(rt::isFunctionValue(get(p, op))) << op;

    // The values of a new parser.
    EXPECT_EQ(get(p, "line").asInt(), 1);
    EXPECT_EQ(get(p, "opChars").stringView(), "+*/-=!><&|^%~");
    EXPECT_EQ(get(p, "identChars").stringView().size(), 63u);
    EXPECT_EQ(rt::toInt(get(p, "opPriority").as<rt::MapObj>()->mapGet(str("%"))), 0);
    EXPECT_EQ(get(p, "opRightAssoc").as<rt::MapObj>()->size(), 13u);
    EXPECT_EQ(rt::toText(get(p, "unops")).str(), rt::toText(get(newParser(), "unops")).str());
    EXPECT_FALSE(rt::toBool(get(p, "allowTypes")));
}

TEST(ScriptParser, ParsesIntoTheScriptFormAndThrowsScriptErrors) {
    Dynamic p = newParser();
    Dynamic tree = call(p, "parseString", {str("a +\nb * c"), Dynamic()});
    EXPECT_EQ(shape(tree), "(+ a (* b c))");
    EXPECT_EQ(get(tree, "origin").stringView(), "script");
    // Positions count from 0 and include the last character: the newline is index 3, and c, the
    // last character, is index 8.
    EXPECT_EQ(get(tree, "pmax").asInt(), 8);
    EXPECT_EQ(get(p, "line").asInt(), 2);

    // parseString does not reset the line: after the newline above it stands at 2, and the value
    // written here is where the next source starts counting, hence `mod:7`.
    rt::writeMember(p, "line", Dynamic(7), false);
    EXPECT_EQ(scriptError([&] {
                  call(p, "parseString", {str("f(1,;)"), str("mod")});
              }),
              "mod:7: Unexpected token: \";\" @4-4");
    // The parser stays usable, and the options are fields like the others.
    rt::writeMember(p, "allowTypes", Dynamic(true), false);
    EXPECT_EQ(shape(call(p, "parseString", {str("var a : Int = 1"), Dynamic()})), "(var a : Int = 1)");

    Dynamic decls = call(p, "parseModule", {str("package a.b; class A { var x : Int; }"), Dynamic()});
    ASSERT_EQ(decls.as<rt::ArrayBase>()->length(), 2);
    EXPECT_EQ(decls.as<rt::ArrayBase>()->get(1).as<rt::EnumValue>()->constructorName(), "DClass");
    EXPECT_TRUE(rt::toBool(get(p, "allowMetadata")));
}

TEST(ScriptParser, TablesChangeInPlace) {
    Dynamic p = newParser();
    get(p, "opRightAssoc").as<rt::MapObj>()->mapSet(str("-"), Dynamic(true));
    // Marked as right associative, the second minus is grouped first.
    EXPECT_EQ(shape(call(p, "parseString", {str("a - b - c"), Dynamic()})), "(- a (- b c))");
    get(p, "opPriority").as<rt::MapObj>()->mapSet(str("->"), Dynamic(2));
    // With priority 2 the arrow binds tighter than +, so it takes only b as its right side and not
    // `b + c`.
    EXPECT_EQ(shape(call(p, "parseString", {str("a -> b + c"), Dynamic()})), "(+ (-> a b) c)");

    // A name whose value is not null counts as defined, whatever the value.
    EXPECT_EQ(shape(call(p, "parseString", {str("#if debug x #else y #end"), Dynamic()})), "y");
    get(p, "preprocesorValues").as<rt::MapObj>()->mapSet(str("debug"), Dynamic(false));
    EXPECT_EQ(shape(call(p, "parseString", {str("#if debug x #else y #end"), Dynamic()})), "x");
    // preprocValue gives back the stored value, so a name defined as false and an undefined name
    // stay apart: false for the first, null for the second.
    EXPECT_FALSE(rt::toBool(call(p, "preprocValue", {str("debug")})));
    EXPECT_TRUE(call(p, "preprocValue", {str("release")}).isNull());

    // Replacing a whole table works too; a table set to null is empty.
    rt::writeMember(p, "unops", Dynamic(), false);
    // With no prefix operators left, a minus cannot begin an expression, so the error is at index
    // 0.
    EXPECT_EQ(scriptError([&] {
                  call(p, "parseString", {str("-a"), Dynamic()});
              }),
              "script:1: Unexpected token: \"-\" @0-0");
}

TEST(ScriptParser, TokenOperations) {
    Dynamic p = newParser();
    call(p, "initParser", {str("o")});
    // In this text `:` is at 3, `(` at 5, `c` at 6 and the end at 7, which the positions below
    // refer to. The field is written directly, so nothing is read until an operation asks for a
    // token.
    rt::writeMember(p, "input", str("ab : (c"), false);
    Dynamic ab = call(p, "token");
    EXPECT_EQ(rt::toText(ab).str(), rt::toText(token("TId", {str("ab")})).str());
    EXPECT_TRUE(rt::toBool(call(p, "maybe", {token("TDoubleDot")})));
    EXPECT_FALSE(rt::toBool(call(p, "maybe", {token("TDoubleDot")})));
    // The token maybe refused comes back with its own positions.
    EXPECT_EQ(rt::toText(call(p, "token")).str(), rt::toText(token("TPOpen")).str());
    EXPECT_EQ(get(p, "tokenMin").asInt(), 5);

    // A pushed token is stored with the positions of the token read last, so its min is 5 again.
    // ensure must then take it off, or getIdent would meet the parenthesis instead of c.
    call(p, "push", {token("TPOpen")});
    Dynamic tokens = get(p, "tokens");
    ASSERT_EQ(tokens.as<rt::ArrayBase>()->length(), 1);
    EXPECT_EQ(get(tokens.as<rt::ArrayBase>()->get(0), "min").asInt(), 5);
    call(p, "ensure", {token("TPOpen")});
    EXPECT_EQ(call(p, "getIdent").stringView(), "c");
    EXPECT_EQ(scriptError([&] { call(p, "ensure", {token("TPClose")}); }), "o:1: Unexpected token: \"<eof>\" @7-7");

    EXPECT_EQ(call(p, "tokenString", {token("TConst", {createKind(constEnum(), "CString", {str("ab")})})}).stringView(),
              "ab");
    EXPECT_EQ(call(p, "constString", {createKind(constEnum(), "CInt", {Dynamic(12)})}).stringView(), "12");
    Dynamic ops = get(p, "ops");
    // The table is indexed by character code. '~', code 126, is the highest of the operator
    // characters, so there are 127 entries, 0 to 126.
    EXPECT_EQ(ops.as<rt::ArrayBase>()->length(), '~' + 1);
    EXPECT_TRUE(rt::toBool(ops.as<rt::ArrayBase>()->get('%')));
    EXPECT_EQ(scriptError([&] {
                  call(p, "error", {createKind(errorDefEnum(), "ECustom", {str("Boom")}), Dynamic(2), Dynamic(3)});
              }),
              "o:1: Boom @2-3");
}

TEST(ScriptParser, NodeOperationsAndSingleSteps) {
    Dynamic p = newParser();
    auto parse = [&p](const char* src) { return call(p, "parseString", {str(src), Dynamic()}); };
    Dynamic a = parse("a");
    // The two leading spaces put b at 2 and e at 14, so positions taken from rest can be told from
    // those of a, which is at 0.
    Dynamic rest = parse("  b + c ? d : e");

    // One rotation step: the operator sinks under + and into the condition.
    Dynamic made = call(p, "makeBinop", {str("*"), a, rest});
    EXPECT_EQ(shape(made), "(? (+ (* a b) c) d e)");
    EXPECT_EQ(get(made, "pmin").asInt(), 0);
    // The assignment stays on top and is not moved into the condition. rest still has its old
    // shape here, so the makeBinop call before built new nodes and did not change it.
    EXPECT_EQ(shape(call(p, "makeBinop", {str("="), a, rest})), "(= a (? (+ b c) d e))");
    // The prefix operator sinks to the leftmost operand, b, while the result starts where rest
    // does.
    Dynamic negated = call(p, "makeUnop", {str("-"), rest});
    EXPECT_EQ(shape(negated), "(? (+ (pre- b) c) d e)");
    EXPECT_EQ(get(negated, "pmin").asInt(), 2);

    EXPECT_EQ(call(p, "expr", {a}).asObject(), get(a, "e").asObject());
    EXPECT_EQ(call(p, "pmax", {rest}).asInt(), 14);
    // A null expression gives null whatever the positions are. With an expression, as in the next
    // call, a null end is filled with the end of the token read last.
    EXPECT_TRUE(call(p, "mk", {Dynamic(), Dynamic(), Dynamic()}).isNull());
    Dynamic node = call(p, "mk", {get(a, "e"), Dynamic(4), Dynamic()});
    EXPECT_EQ(get(node, "pmin").asInt(), 4);
    EXPECT_EQ(get(node, "pmax").asInt(), get(p, "tokenMax").asInt());
    EXPECT_EQ(get(node, "origin").stringView(), "script");

    // isBlock looks through the assignment and the function to the body: what counts is how the
    // expression ends.
    EXPECT_TRUE(rt::toBool(call(p, "isBlock", {parse("x = function() {}")})));
    EXPECT_FALSE(rt::toBool(call(p, "isBlock", {parse("x = y")})));
    // The loop is kept, and its body i becomes a call that pushes i onto the variable t.
    EXPECT_EQ(shape(call(p, "mapCompr", {str("t"), parse("for (i in a) i")})), "(for i a (call (. t push) i))");

    // A node whose kind is missing is refused before anything is parsed.
    auto broken = rt::make<rt::AnonObj>();
    try {
        call(p, "isBlock", {Dynamic(broken)});
        FAIL() << "no error";
    } catch (const rt::ScriptException& x) {
        EXPECT_STREQ(x.what(), "Null Object Reference");
    }
}

TEST(ScriptParser, ReadingGoesOnFromWhereTheParserStands) {
    Dynamic p = newParser();
    rt::writeMember(p, "allowTypes", Dynamic(true), false);
    call(p, "initParser", {str("t")});
    // The calls below use up this text in order, each starting at the token where the one before
    // stopped: x, the colon, the type, `+ 1`, the comma, `y;`, the metadata, the name and the rest
    // of the function. Adding, dropping or moving a step shifts the ones after it.
    rt::writeMember(p, "input", str("x : Array<Int> + 1, y; @m(1) f(a, b) {}"), false);
    Dynamic x = call(p, "parseExpr");
    EXPECT_EQ(shape(x), "x");
    call(p, "ensure", {token("TDoubleDot")});
    EXPECT_EQ(TreeReader::type(call(p, "parseType"))->path.at(0), "Array");
    // parseExprNext goes on from a node the script holds.
    Dynamic sum = call(p, "parseExprNext", {x});
    EXPECT_EQ(shape(sum), "(+ x 1)");
    call(p, "ensure", {token("TComma")});
    Dynamic list = Dynamic(rt::makeArray());
    // Appends to the array it is given and takes the semicolon too, so the metadata is next.
    call(p, "parseFullExpr", {list});
    EXPECT_EQ(shape(list.as<rt::ArrayBase>()->get(0)), "y");
    Dynamic meta = call(p, "parseMetadata");
    EXPECT_EQ(get(meta.as<rt::ArrayBase>()->get(0), "name").stringView(), "m");
    EXPECT_EQ(call(p, "getIdent").stringView(), "f");
    // The name has to be read first, as parseFunctionDecl begins at the parameter list. The empty
    // braces of the body come back as an object literal without fields.
    Dynamic decl = call(p, "parseFunctionDecl");
    EXPECT_EQ(get(get(decl, "args").as<rt::ArrayBase>()->get(1), "name").stringView(), "b");
    EXPECT_EQ(shape(get(decl, "body")), "(object)");
    EXPECT_TRUE(get(decl, "ret").isNull());
}

// Fields written by a script and counts, positions and characters handed to the lexer by name
// never make it read outside the text or its tables: they read as the end of the text, or the
// call raises an error.
TEST(ScriptParser, HostileLexerStateStaysInsideTheText) {
    Dynamic p = newParser();
    auto set = [&p](std::string_view field, Dynamic v) { rt::writeMember(p, field, std::move(v), false); };
    auto fresh = [&](const char* text) {
        call(p, "initParser", {str("h")});
        set("input", str(text));
        set("input_at", Dynamic(0));
    };

    fresh("abc");
    // A negative count is refused with a runtime error, not a script.Error, before the position
    // changes.
    EXPECT_EQ(scriptError([&] { call(p, "readChars", {Dynamic(-100000)}); }),
              "not a script.Error: Negative count: -100000");
    EXPECT_EQ(call(p, "readChar").asInt(), 'a');  // nothing moved
    // Two characters are left. Asking for more gives null, not a shorter text, and still moves
    // past the end: the next readChar gives 0 and not b.
    EXPECT_TRUE(call(p, "readChars", {Dynamic(INT32_MAX)}).isNull());
    EXPECT_EQ(call(p, "readChar").asInt(), 0);

    // An index outside the text reads as its end; moved back inside, reading goes on.
    for (int32_t at : {-1, -100000, INT32_MIN, 3, 4, INT32_MAX}) {
        // Each index needs a new start, as the reads move the position. 3 is the length of the
        // text and so the first index outside it; with INT32_MIN and INT32_MAX a step down or up
        // from the index would overflow.
        fresh("abc");
        set("input_at", Dynamic(at));
        EXPECT_EQ(call(p, "readChar").asInt(), 0) << at;
        EXPECT_TRUE(call(p, "readChars", {Dynamic(1)}).isNull()) << at;
    }
    set("input_at", Dynamic(1));
    EXPECT_EQ(call(p, "readChars", {Dynamic(2)}).stringView(), "bc");

    // A read-ahead character beyond the character tables is an invalid character; a negative
    // one counts as none.
    fresh("x");
    set("char", Dynamic(100000));
    // char holds the character read ahead, which comes before the text. 100000 is U+186A0, in
    // UTF-8 the bytes F0 98 9A A0. The range at the end reads from -1 to -1, with a dash between
    // the two numbers.
    EXPECT_EQ(scriptError([&] { call(p, "_token"); }), "h:1: Invalid character: '\xf0\x98\x9a\xa0' (100000) @-1--1");
    set("char", Dynamic(-7));
    // The error before used up nothing of the text, so x is still there to read.
    EXPECT_EQ(rt::toText(call(p, "_token")).str(), rt::toText(token("TId", {str("x")})).str());

    // A comment run handed over by name is not in the text: the comment goes on after it.
    fresh("");
    EXPECT_EQ(scriptError([&] {
                  call(p, "tokenComment", {str("/**/aaaa"), Dynamic(32)});
              }),
              "h:1: Unterminated comment @0-0");
    EXPECT_EQ(get(p, "input_at").asInt(), 0);
    EXPECT_EQ(get(p, "readPos").asInt(), 1);
    fresh("x */ y");
    EXPECT_EQ(rt::toText(call(p, "tokenComment", {str("/**/aaaa"), Dynamic(32)})).str(),
              rt::toText(token("TId", {str("y")})).str());
    fresh("x");
    EXPECT_EQ(rt::toText(call(p, "tokenComment", {str("/***/"), Dynamic(32)})).str(),
              rt::toText(token("TId", {str("x")})).str());
    fresh("");
    EXPECT_EQ(scriptError([&] { call(p, "tokenComment", {str("/**/"), Dynamic(-100000)}); }), "no error");
    // A single slash opens no comment. The 300 stays behind as the character read ahead, and the
    // next _token refuses it: 300 is U+012C, in UTF-8 the bytes C4 AC.
    EXPECT_EQ(scriptError([&] { call(p, "tokenComment", {str("/"), Dynamic(300)}); }), "no error");
    EXPECT_NE(scriptError([&] { call(p, "_token"); }).find("Invalid character: '\xc4\xac' (300)"), std::string::npos);

    // Skipping a conditional section needs one to be open.
    fresh("a");
    EXPECT_EQ(scriptError([&] { call(p, "skipTokens"); }), "h:1: Invalid preprocessor (No open #if) @0-0");

    // Code 0 ends the text; in a character class it would make the end an endless name or
    // operator.
    set("identChars", str(std::string_view("ab\0", 3)));
    set("opChars", str(std::string_view("+\0", 2)));
    // The lengths 3 and 2 given with the two strings above keep the zero code in them; a
    // string_view made from the literal alone would stop before it.
    fresh("ab+");
    EXPECT_EQ(rt::toText(call(p, "token")).str(), rt::toText(token("TId", {str("ab")})).str());
    EXPECT_EQ(rt::toText(call(p, "token")).str(), rt::toText(token("TOp", {str("+")})).str());
    EXPECT_EQ(rt::toText(call(p, "token")).str(), rt::toText(token("TEof")).str());
}

}  // namespace
}  // namespace script
